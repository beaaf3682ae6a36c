/*
 * Keeps one display text per status code in a single process-wide array, indexed by the code minus
 * kStatusFirst. The slots start empty; a load clears them and refills them from kDefaults through
 * a translate callback, and main() does this in English before running the command line. Nothing
 * here locks the array.
 */
#include "core/items/StatusCodes.h"

#include <array>
#include <iterator>

namespace vant {

namespace {

// A code without a row, such as 103, has an empty text after a load.
constexpr TStatusDefault kDefaults[] = {
    {100, "err_100", "OK"},
    {101, "err_101", "Unknown error"},
    {102, "err_102", "is not supported in filenames"},
    {104, "err_104", "Filename too long"},
    {105, "err_105", "File already exists"},
    {107, "err_107", "Cannot find source file"},
    {108, "err_108", "Filename not specified"},
    {109, "err_109", "Possibility of multiple files with the same name"},
    {114, "err_114", "Invalid timestamp"},
    {115, "err_115", "Extension changed"},
    {116, "err_116", "Invalid tag"},
    {117, "err_117", "Invalid regular expression"},
    {118, "err_118", "Pattern not found"},
    {119, "err_119", "No result from geo server"},
    {120, "err_120", "Invalid result from geo server"},
    {122, "err_122", "No GPS information found"},
    {123, "err_123", "Folders cannot be moved or copied to a different drive"},
    {124, "err_124", "Invalid script"},
    {125, "err_125", "ExifTool error"},
    {127, "err_127", "Ignore on duplication"},
    {128, "err_128", "OK, file pair"},
    {129, "err_129", "OK, name override"},
    {130, "err_130", "OK, collision rule applied"},
};

std::array<std::string, kStatusLast - kStatusFirst + 1>& Table() {
  static std::array<std::string, kStatusLast - kStatusFirst + 1> table;
  return table;
}

}  // namespace

// Independent of kDefaults: a code added there counts as a failure until it is listed here too.
bool IsOkCode(int code) {
  switch (code) {
    case 100: case 115: case 122: case 125: case 127: case 128: case 129: case 130:
      return true;
    default:
      return false;
  }
}

bool IsQualifiedOkCode(int code) { return code == 128 || code == 129 || code == 130; }

// The reference points into the table, so a later SetStatusText or load changes what the caller
// sees.
const std::string& GetStatusText(int code) {
  static const std::string kEmpty;
  if (code < kStatusFirst || code > kStatusLast) return kEmpty;
  return Table()[static_cast<size_t>(code - kStatusFirst)];
}

void SetStatusText(int code, std::string text) {
  if (code < kStatusFirst || code > kStatusLast) return;
  Table()[static_cast<size_t>(code - kStatusFirst)] = std::move(text);
}

void ClearStatusTexts() {
  for (auto& t : Table()) t.clear();
}

const TStatusDefault* StatusDefaults(size_t* count) {
  *count = std::size(kDefaults);
  return kDefaults;
}

// Clearing first also drops texts set for codes that have no row.
void LoadStatusTexts(std::string (*translate)(const char*, const char*)) {
  ClearStatusTexts();
  for (const auto& d : kDefaults) {
    std::string text = translate(d.Identifier, d.English);
    // Prepended after translation, so translate gets the bare phrase and its result must not
    // include the characters.
    if (d.Code == scInvalidChars) text = std::string(kIllegalNameChars) + " " + text;
    SetStatusText(d.Code, std::move(text));
  }
}

void LoadDefaultStatusTexts() {
  LoadStatusTexts([](const char*, const char* english) { return std::string(english); });
}

}  // namespace vant
