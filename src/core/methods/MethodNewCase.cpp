/*
 * Changes the letter case of the selected text of each item: all of it, its first letter, the
 * first letter of each word, a range of positions or the occurrences of a pattern. Apply prepares
 * the pattern once, and its callback then takes one path by NewCaseLocation. Most paths hand
 * pieces to ChangeCase or StartCase together with the text around them; with a regular expression
 * the replacement itself changes the case. The older single "casetype" option is translated on
 * loading into a type and a location, so the run looks at these two fields only.
 */
#include "core/methods/MethodNewCase.h"

#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/settings/Config.h"
#include "core/methods/TextFrame.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

constexpr std::string_view kTypeTexts[] = {"lower", "upper", "inverse"};
constexpr std::string_view kLocationTexts[] = {"all", "firstletter", "firstletter_word", "pattern", "position"};

// The older single option: its identifiers in order, and what each one means.
constexpr std::string_view kCaseTypeTexts[] = {
    "lowercase",           "uppercase",           "lowercase_firstletter",
    "uppercase_firstletter", "lowercase_firstletter_word", "uppercase_firstletter_word",
    "lowercase_pattern",   "uppercase_pattern",   "invert"};
// Row i belongs to text i of kCaseTypeTexts: "uppercase_firstletter" is index 3 and gives Upper
// with FirstLetter.
constexpr std::pair<TNewCaseType, TNewCaseLocation> kCaseTypes[] = {
    {TNewCaseType::Lower, TNewCaseLocation::All},
    {TNewCaseType::Upper, TNewCaseLocation::All},
    {TNewCaseType::Lower, TNewCaseLocation::FirstLetter},
    {TNewCaseType::Upper, TNewCaseLocation::FirstLetter},
    {TNewCaseType::Lower, TNewCaseLocation::FirstLetterWord},
    {TNewCaseType::Upper, TNewCaseLocation::FirstLetterWord},
    {TNewCaseType::Lower, TNewCaseLocation::Pattern},
    {TNewCaseType::Upper, TNewCaseLocation::Pattern},
    {TNewCaseType::Inverse, TNewCaseLocation::All},
};
// Catches a row added to one table only; it cannot notice two rows in the wrong order.
static_assert(std::size(kCaseTypeTexts) == std::size(kCaseTypes));

}  // namespace

// `before` and `after` are the text around the piece and are not part of the result. Lower-casing
// needs them because a capital sigma becomes "ς" at the end of a word and "σ" elsewhere; cut out
// alone, the piece would not show which applies.
std::string TBatchMethodNewCase::ChangeCase(std::string_view text, std::string_view before,
                                            std::string_view after) const {
  switch (NewCaseType) {
    case TNewCaseType::Lower: return utf8::LowerInContext(text, before, after);
    case TNewCaseType::Upper:
      return utf8::Upper(text);
    case TNewCaseType::Inverse:
      break;
  }
  return utf8::InvertCaseInContext(text, before, after);
}

// Title case differs from upper case for a few characters: the single character "dž" becomes "Dž"
// at a word start, not "DŽ".
std::string TBatchMethodNewCase::StartCase(std::string_view character, std::string_view before,
                                           std::string_view after) const {
  return NewCaseType == TNewCaseType::Upper ? utf8::Title(character) : ChangeCase(character, before, after);
}

std::string TBatchMethodNewCase::WordCase(std::string_view text, std::string_view separators) const {
  // Separators are compared as code points, so one that takes several bytes in UTF-8 still counts
  // as one character.
  const std::u32string separatorSet = utf8::ToCodePoints(separators, false).Chars;
  std::string out;
  out.reserve(text.size());
  // The start of the text begins a word without a separator before it.
  bool wordStart = true;
  for (size_t pos = 0; pos < text.size();) {
    const size_t begin = pos;
    // DecodeUnit moves pos past the character, which is the loop's only step; begin keeps where it
    // started.
    const char32_t unit = utf8::DecodeUnit(text, pos);
    const std::string_view character = text.substr(begin, pos - begin);
    if (wordStart) {
      out += StartCase(character, text.substr(0, begin), text.substr(pos));
    } else {
      out.append(character);
    }
    // With the separators " -" and Upper, "my new-file" becomes "My New-File". In a run of
    // separators each one keeps the flag set, so the letter after the last still starts a word.
    wordStart = separatorSet.find(unit) != std::u32string::npos;
  }
  return out;
}

std::string TBatchMethodNewCase::PositionCase(std::string_view text) const {
  // Positions count characters from 1; a smaller result means there is no start, and the text
  // stays as it is.
  const std::int64_t start = FindTextPosition(text, PosStart, 1, false);
  if (start < 1) return std::string(text);
  // The count is resolved from the start just found, so the order of these two calls matters.
  const std::int64_t count = FindTextPosition(text, PosCount, start, true);
  if (count < 1) return std::string(text);
  // substr needs byte offsets, and a character such as "é" takes two bytes. The end is exclusive:
  // start 3 and count 2 in "abcdef" cover "cd", which Upper turns into "abCDef".
  const size_t begin = CharPosToOffset(text, start);
  const size_t end = CharPosToOffset(text, start + count);
  std::string out(text.substr(0, begin));
  out += ChangeCase(text.substr(begin, end - begin), text.substr(0, begin), text.substr(end));
  out.append(text.substr(end));
  return out;
}

void TBatchMethodNewCase::Apply(const TWorkList& items, bool /*testMode*/) {
  int code = scOk;
  std::string message;
  const TTagSyntax syntax = SearchSyntax(RegularExpressions);
  std::string pattern;
  // Prepared only when the location uses it, so a broken pattern left over from another setting
  // marks no item.
  if (NewCaseLocation == TNewCaseLocation::Pattern) pattern = PrepareSearchOption(Pattern, code, message, syntax);
  const std::string& separators = Config.WordSeparator;
  TRegExprCache expressions;
  std::string buffer;
  // The method's code is handled here, not by the frame: it marks every item whose
  // status is still a success code, not only those below 101.
  const TTextFrame frame{&Condition, ApplyTo, scOk, false, {}};
  ApplyTextFrame(items, frame, [&](std::string& work, const TFrameItem& at) {
    if (code != scOk) {
      if (IsOkCode(at.Item.ErrorCode)) {
        at.Item.SetErrorCode(code);
        at.Item.ErrorMessage = message;
      }
      return false;
    }
    // The first-letter path below needs at least one character to measure.
    if (work.empty()) return false;
    switch (NewCaseLocation) {
      case TNewCaseLocation::All:
        work = ChangeCase(work);
        return true;
      case TNewCaseLocation::FirstLetter: {
        // The length is in bytes, so a first letter of several bytes is replaced whole, and its
        // new form may be longer or shorter.
        const size_t first = utf8::SeqLength(work, 0);
        // `text` looks into work itself. StartCase returns a string of its own before replace
        // changes work, so the view is not read afterwards.
        const std::string_view text = work;
        work.replace(0, first, StartCase(text.substr(0, first), {}, text.substr(first)));
        return true;
      }
      case TNewCaseLocation::FirstLetterWord:
        work = WordCase(work, separators);
        return true;
      case TNewCaseLocation::Position:
        work = PositionCase(work);
        return true;
      case TNewCaseLocation::Pattern:
        break;
    }
    const std::string& expanded = ExpandOption(pattern, at.Index, at.Item, buffer, syntax);
    if (!RegularExpressions) {
      // Every occurrence, found without regard to case, becomes the typed pattern in the
      // method's case (as it stands at that place: a sigma may end a word there).
      if (expanded.empty()) return true;
      const std::string_view text = work;
      // The typed pattern is what gets its case changed, not the text found: "Usa" with Inverse
      // puts "uSA" wherever "usa", "USA" or "Usa" stood. The result is assigned only after the
      // callback has finished reading `text`.
      work = ReplaceTextBy(text, expanded, false, 0, [&](size_t begin, size_t end) {
        return ChangeCase(expanded, text.substr(0, begin), text.substr(end));
      });
      return true;
    }
    try {
      // The added brackets make group 1 the whole match, which the replacement refers to as $1:
      // the pattern "b+" with Upper turns "abbc" into "aBBc".
      TRegExpr& re = expressions.Get(0, "(" + expanded + ")", true);
      work = re.Replace(work, NewCaseType == TNewCaseType::Lower ? "\\L$1" : "\\U$1", true);
    } catch (const ERegExprError& e) {
      SetRegExprError(at.Item, e);
      return false;
    }
    return true;
  });
}

// One old identifier sets both fields, so whatever type and location were set before are lost.
void TBatchMethodNewCase::SetCaseType(std::string_view caseType) {
  const int index = StrToEnum(caseType, kCaseTypeTexts, "CaseType");
  NewCaseType = kCaseTypes[index].first;
  NewCaseLocation = kCaseTypes[index].second;
}

void TBatchMethodNewCase::LoadFromStrings(const TKeyValueList& values) {
  TBatchMethod::LoadFromStrings(values);
  // Comes after the base class has read its options, so the type and location named here are the
  // ones that remain.
  SetCaseType(values.Value("casetype"));
}

void TBatchMethodNewCase::LoadFromJSON(const TJson& obj) {
  TBatchMethod::LoadFromJSON(obj);
  const auto caseType = obj.find("casetype");
  // A missing, empty or non-string key leaves the newer options as loaded; otherwise the old text
  // overrides them, because it is applied last.
  if (caseType != obj.end() && caseType->is_string() && !caseType->get_ref<const std::string&>().empty())
    SetCaseType(caseType->get_ref<const std::string&>());
}

TJson TBatchMethodNewCase::SaveToJSON() const {
  TJson obj = TBatchMethod::SaveToJSON();
  // The base class has put in the options of the table; those the chosen location does not use are
  // taken out again. A pattern typed before switching to another location is therefore not stored.
  if (NewCaseLocation != TNewCaseLocation::Pattern) {
    obj.erase("pattern");
    obj.erase("regularexpressions");
  }
  if (NewCaseLocation != TNewCaseLocation::Position) {
    obj.erase("posstart");
    obj.erase("poscount");
  }
  return obj;
}

// ---- options and identity -----------------------------------------------------------------

namespace {

constexpr TOptionEnum kNewCaseTypeEnum = {kTypeTexts, "NewCaseType"};
constexpr TOptionEnum kNewCaseLocationEnum = {kLocationTexts, "NewCaseLocation"};

// The legacy form holds only "casetype" (read by LoadFromStrings), the apply-to switch
// and the pattern.
constexpr TMethodOption kNewCaseOptions[] = {
    EnumOption<&TBatchMethodNewCase::NewCaseType>("newcasetype", kNewCaseTypeEnum, 0, kNotInLegacyForm),
    EnumOption<&TBatchMethodNewCase::NewCaseLocation>("newcaselocation", kNewCaseLocationEnum, 0, kNotInLegacyForm),
    ApplyToOption<&TBatchMethodNewCase::ApplyTo>(),
    TextOption<&TBatchMethodNewCase::Pattern>("pattern", {}, kExpressionText),
    RegularExpressionsOption<&TBatchMethodNewCase::RegularExpressions>(),
    TextOption<&TBatchMethodNewCase::PosStart>("posstart", "", kNoOptionFlags, kNotInLegacyForm),
    TextOption<&TBatchMethodNewCase::PosCount>("poscount", "", kNoOptionFlags, kNotInLegacyForm),
};

// Files of the previous version name the case by its text (LoadFromJSON).
constexpr std::string_view kNewCaseOtherKeys[] = {"casetype"};

}  // namespace

// "casetype" has no row in the option table, since it sets two fields at once; it is handed over
// in the list of other keys instead.
constinit const TBatchMethodClass TBatchMethodNewCase::kClass = {
    "newcase", "TRenMethod_NewCase", "New Case", NewMethod<TBatchMethodNewCase>, kNewCaseOptions, kNewCaseOtherKeys};

}  // namespace vant
