// StatusCodes: the status code every item carries and the table of their texts.
//
// A per-item problem never stops a batch: it is a code on the item (100..130), and
// the runner counts successes and failures by code. The text table is process-wide;
// both programs fill it with the English defaults at start, and the GUI refills it
// whenever its language changes.
#pragma once

#include <string>
#include <string_view>

namespace vant {

constexpr int kStatusOk = 100;
constexpr int kStatusFirst = 100;
constexpr int kStatusLast = 130;

// Named codes, for the places that set them.
enum TStatusCode : int {
  scOk = 100,
  scUnknownError = 101,
  scInvalidChars = 102,
  scTooLong = 104,
  scFileExists = 105,
  scSourceMissing = 107,
  scNoFilename = 108,
  scDuplicateName = 109,
  scInvalidTimestamp = 114,
  scExtensionChanged = 115,
  scInvalidTag = 116,
  scInvalidRegExpr = 117,
  scPatternNotFound = 118,
  scNoGeoResult = 119,
  scInvalidGeoResult = 120,
  scNoGps = 122,
  scOtherDrive = 123,
  scInvalidScript = 124,
  scExifToolError = 125,
  scIgnoreOnDuplication = 127,
  scFilePair = 128,
  scNameOverride = 129,
  scCollisionRuleApplied = 130,
};

// True for the success set: 100, 115, 122, 125, 127, 128, 129, 130.
bool IsOkCode(int code);
// True for success with a remark: 128, 129, 130.
bool IsQualifiedOkCode(int code);

// Text of a code in the current language; empty outside 100..130 and for codes
// that have no text.
const std::string& GetStatusText(int code);
// REQUIRES: kStatusFirst <= code <= kStatusLast (other codes are ignored).
void SetStatusText(int code, std::string text);
// Empties the whole table (the state at process start).
void ClearStatusTexts();

// The nine characters that file names cannot hold, in the order the texts show them.
constexpr std::string_view kIllegalNameChars = "<>:\"/\\|*?";
// Whether `name` holds one of them (one table look-up per byte: every new name is asked).
bool HoldsIllegalNameChar(std::string_view name);

// Fills the table with each code's text as the installed engine services translate
// it (EngineServices.h; the English text of LangTexts is the fallback); code 102 is
// composed of the nine characters, a blank and its text.
void LoadStatusTexts();
// Fills the table with the English defaults, whatever services are installed.
void LoadDefaultStatusTexts();

}  // namespace vant
