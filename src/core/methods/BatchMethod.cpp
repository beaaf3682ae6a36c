/*
 * Converts the settings of batch methods between memory and their stored forms, and creates
 * methods by name from a table of classes. A legacy line goes through LoadLegacy, which parses it
 * into a TKeyValueList before the options are read from that list; a JSON object goes through
 * LoadFromJSON, and SaveToJSON writes it back. Both routes follow the option table that Class()
 * supplies. ForEachText reuses the saved JSON to reach a method's texts, so it needs no code per
 * method. BatchMethods() fills the shared table on first use and hands it out read-only.
 */
#include "core/methods/BatchMethod.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/items/tags/TagParser.h"
#include "core/methods/MethodList.h"
#include "core/methods/MethodListReplace.h"
#include "core/methods/MethodNewCase.h"
#include "core/methods/MethodNewName.h"
#include "core/methods/MethodOptions.h"
#include "core/methods/MethodPosition.h"
#include "core/methods/MethodRemovePattern.h"
#include "core/methods/MethodRenumber.h"
#include "core/methods/MethodReplace.h"
#include "core/methods/MethodScript.h"
#include "core/methods/MethodTimestamp.h"
#include "core/methods/MethodTrim.h"
#include "platform/EngineServices.h"
#include "platform/Errors.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// `from` must not be empty, since an empty search text is found at each position and the loop
// would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    // Continues behind the inserted text, so a replacement that contains `from` is not replaced
    // again.
    pos += to.size();
  }
}

}  // namespace

// The result is the index in `texts`, whose entries must be lower case because only the input is
// folded. With the texts "name", "ext", the input "EXT" gives 1.
int StrToEnum(std::string_view text, std::span<const std::string_view> texts, std::string_view enumName) {
  std::string lower = utf8::LowerAscii(text);
  // Empty text selects the first value instead of failing, so a setting without a value loads as
  // value 0.
  if (lower.empty()) return 0;
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == lower) return static_cast<int>(i);
  throw EVantError(fmt::format("{} not recognized ({})", enumName, lower));
}

std::string EnumToStr(int value, std::span<const std::string_view> texts, std::string_view enumName) {
  if (value < 0 || static_cast<size_t>(value) >= texts.size())
    throw EVantError(fmt::format("Unknown {} ({})", enumName, value));
  return std::string(texts[static_cast<size_t>(value)]);
}

namespace {

// Control characters count as blanks, but NUL does not. Bytes of multi-byte UTF-8 characters are
// never blanks, whether char is signed or not.
bool IsBlank(char c) { return c > 0 && c <= ' '; }

}  // namespace

// The word splitting of the comma lists older files were written with: blanks end a word
// as a comma does, blanks around a comma belong to it, and a comma at the very end
// stands before one more, empty, word.
uint32_t StrToSet(std::string_view text, std::span<const std::string_view> texts, std::string_view enumName) {
  std::vector<std::string_view> words;
  size_t p = 0;
  while (p < text.size() && IsBlank(text[p])) ++p;
  while (p < text.size()) {
    const size_t begin = p;
    while (p < text.size() && !IsBlank(text[p]) && text[p] != ',') ++p;
    // Two commas in a row, or one at the start, add an empty word here, which is rejected below.
    words.push_back(text.substr(begin, p - begin));
    while (p < text.size() && IsBlank(text[p])) ++p;
    if (p < text.size() && text[p] == ',') {
      if (p + 1 == text.size()) words.emplace_back();
      ++p;
      while (p < text.size() && IsBlank(text[p])) ++p;
    }
  }
  uint32_t bits = 0;
  for (std::string_view word : words) {
    // Checked here because StrToEnum would turn an empty word into 0 and silently set the first
    // bit.
    if (word.empty()) throw EVantError(fmt::format("{} not recognized ()", enumName));
    // The index becomes the bit number, so `texts` may have at most 32 entries. Words with the
    // indexes 0 and 2 give 1 | 4 = 5; a repeated word changes nothing.
    bits |= uint32_t{1} << StrToEnum(word, texts, enumName);
  }
  return bits;
}

// Writes the words in ascending bit order, whatever order they were read in: 5 gives the texts 0
// and 2 joined by a comma. A bit without a text throws through EnumToStr, and 0 gives an empty
// text.
std::string SetToStr(uint32_t bits, std::span<const std::string_view> texts, std::string_view enumName) {
  std::string text;
  for (int value = 0; value < 32; ++value) {
    if ((bits & (uint32_t{1} << value)) == 0) continue;
    if (!text.empty()) text += ',';
    text += EnumToStr(value, texts, enumName);
  }
  return text;
}

TApplyTo StrToApplyTo(std::string_view text) {
  // The cast relies on the enumerators having the same order as kApplyToEnum.Texts.
  return static_cast<TApplyTo>(StrToEnum(text, kApplyToEnum.Texts, kApplyToEnum.Name));
}

std::string ApplyToToStr(TApplyTo value) {
  return EnumToStr(static_cast<int>(value), kApplyToEnum.Texts, kApplyToEnum.Name);
}

// --- settings text ---------------------------------------------------------------------

void TKeyValueList::Set(std::string_view name, std::string value) {
  for (auto& pair : pairs_) {
    if (utf8::EqualsIgnoreAsciiCase(pair.first, name)) {
      // A repeated name keeps its first place and spelling; only the value changes.
      pair.second = std::move(value);
      return;
    }
  }
  pairs_.emplace_back(std::string(name), std::move(value));
}

// Returns a reference into the list, or to a static empty text when the name is missing. A later
// Set may move the pairs, so don't hold the reference across one. Use Has to tell a missing name
// from an empty value.
const std::string& TKeyValueList::Value(std::string_view name) const {
  static const std::string kEmpty;
  for (const auto& pair : pairs_)
    if (utf8::EqualsIgnoreAsciiCase(pair.first, name)) return pair.second;
  return kEmpty;
}

bool TKeyValueList::Has(std::string_view name) const {
  for (const auto& pair : pairs_)
    if (utf8::EqualsIgnoreAsciiCase(pair.first, name)) return true;
  return false;
}

// Positions below are 0-based byte offsets; the delimiters are ASCII, so byte positions
// never split a character. The loop mirrors the format's historical reader, including
// its quirk: it stops after a first pair whose key is one character long, because the
// loop's end test looks at where the opening sequence was found (1-based position 2).
TKeyValueList ParseKeyValueText(std::string_view line) {
  TKeyValueList list;
  // The shortest complete pair, a one-character key with an empty value (a:"";), takes five bytes.
  if (line.size() < 5) return list;
  size_t d = 0;
  size_t p = 0;
  do {
    while (d + 1 < line.size() && line[d] == ' ') ++d;
    p = line.find(":\"", d);
    // An empty key ends the parse, and the pairs read so far are kept.
    if (p == std::string_view::npos || p <= d) break;
    std::string_view key = line.substr(d, p - d);
    size_t e = line.find("\";", p + 2);
    if (e != std::string_view::npos) {
      std::string value(line.substr(p + 2, e - p - 2));
      // An empty value is not stored, so it reads like a missing key and does not clear an earlier
      // pair of the same name.
      if (!value.empty()) {
        // Decoded only after the closing quote and semicolon were found; decoding the line first
        // could create a false end inside a value.
        ReplaceAll(value, "$?$34$:$", "\"");
        ReplaceAll(value, "$?$59$:$", ";");
        list.Set(key, std::move(value));
      }
      d = e;
    } else {
      // Without a closing sequence, only the opening one is skipped.
      d = p;
    }
    d += 2;
  } while (p + 1 >= 3);
  return list;
}

// CR and LF are escaped separately, so UnescapeLineBreaks restores the exact kind of line break.
std::string EscapeLineBreaks(std::string_view text) {
  std::string out(text);
  ReplaceAll(out, "\r", "$?$13$:$");
  ReplaceAll(out, "\n", "$?$10$:$");
  return out;
}

std::string UnescapeLineBreaks(std::string_view text) {
  std::string out(text);
  ReplaceAll(out, "$?$13$:$", "\r");
  ReplaceAll(out, "$?$10$:$", "\n");
  return out;
}

std::vector<std::string> JSONArrayToStrings(const TJson* array) {
  std::vector<std::string> lines;
  if (array == nullptr || !array->is_array()) return lines;
  lines.reserve(array->size());
  // Elements that are not strings are kept as their JSON text, so the number 12 becomes "12".
  for (const auto& element : *array)
    lines.push_back(element.is_string() ? element.get<std::string>() : element.dump());
  return lines;
}

TJson StringsToJSONArray(const std::vector<std::string>& lines) {
  TJson array = TJson::array();
  for (const auto& line : lines) array.push_back(line);
  return array;
}

// --- TBatchMethod ----------------------------------------------------------------------

std::string MethodCaption(const TBatchMethodClass& cls) {
  if (cls.Caption.empty()) return {};
  return EngineServices().Translate(fmt::format("methodname_{}", cls.Name), cls.Caption);
}

std::string TBatchMethod::GetCaption() const { return MethodCaption(Class()); }

void TBatchMethod::LoadFromStrings(const TKeyValueList& values) {
  LoadOptionsFromStrings(*this, Class().Options, values);
}

void TBatchMethod::LoadFromJSON(const TJson& obj) {
  Description = obj.value("description", std::string());
  Active = obj.value("active", true);
  auto it = obj.find("condition");
  // Without a condition object the present Condition stays as it is, whereas a missing description
  // or active flag is set to its default.
  if (it != obj.end() && it->is_object()) Condition.LoadFromJSON(*it);
  LoadOptionsFromJSON(*this, Class().Options, obj);
}

TJson TBatchMethod::SaveToJSON() const {
  TJson obj = TJson::object();
  obj["methodname"] = GetMethodName();
  // An empty description and an inactive condition are left out; LoadFromJSON reads a missing
  // description as empty.
  if (!Description.empty()) obj["description"] = Description;
  obj["active"] = Active;
  if (Condition.Active()) obj["condition"] = Condition.SaveToJSON();
  SaveOptionsToJSON(*this, Class().Options, obj);
  return obj;
}

namespace {

void VisitTexts(const TJson& value, TTagSyntax syntax, const TBatchMethod::TTextVisitor& visit) {
  if (value.is_string()) return visit(value.get_ref<const std::string&>(), syntax);
  if (!value.is_structured()) return;
  // Iterating a JSON object yields its values, so member names are not visited, while texts nested
  // at any depth are.
  for (const TJson& part : value) VisitTexts(part, syntax, visit);
}

}  // namespace

// Visits each string in the saved JSON, including the method name, the description and an active
// condition's texts. The views point into a local object, so a visitor must copy what it wants to
// keep.
void TBatchMethod::ForEachText(const TTextVisitor& visit) const {
  const TJson obj = SaveToJSON();
  const std::span<const TMethodOption> options = Class().Options;
  const auto flagged = [&](std::string_view key, uint8_t flag) {
    return std::any_of(options.begin(), options.end(),
                       [&](const TMethodOption& option) { return option.Key == key && (option.Flags & flag) != 0; });
  };
  // Found in a pass of its own, because a text may come before its switch in the object. One
  // switch that is on applies to all options flagged kExpressionText.
  bool expressions = false;
  for (const auto& [key, value] : obj.items())
    if (value.is_boolean() && value.get<bool>() && flagged(key, kExpressionSwitch)) expressions = true;
  for (const auto& [key, value] : obj.items()) {
    const bool expression = expressions && flagged(key, kExpressionText);
    VisitTexts(value, expression ? TTagSyntax::RegularExpression : TTagSyntax::Text, visit);
  }
}

bool TBatchMethod::TextsReadFileInfo() const {
  bool reads = false;
  // The visit cannot be stopped early; after the first hit the remaining texts are merely no
  // longer examined.
  ForEachText([&](std::string_view text, TTagSyntax syntax) { reads = reads || TagsReadFileInfo(text, syntax); });
  return reads;
}

void TBatchMethod::Execute(const TWorkList& items, bool testMode) {
  // Apply can therefore rely on at least one item and an active method.
  if (!items.empty() && Active) Apply(items, testMode);
}

void TBatchMethod::LoadLegacy(std::string_view line) {
  TKeyValueList values = ParseKeyValueText(line);
  Description = values.Value("methoddescription");
  const std::string& active = values.Value("active");
  // A missing or empty entry means active; otherwise only "1" does.
  Active = active.empty() || active == "1";
  LoadFromStrings(values);
}

// --- factory table ---------------------------------------------------------------------

void TBatchMethodTable::Register(const TBatchMethodClass& cls) {
  for (auto& existing : classes_) {
    if (existing.Name == cls.Name) {
      // Replacing in place keeps the position in the table, so registering a name again does not
      // change the order.
      existing = cls;
      return;
    }
  }
  classes_.push_back(cls);
}

// Three separate passes give a name priority over any legacy class name, and that over any
// caption, regardless of table order. The comparison respects case. A later Register may
// invalidate the returned pointer.
const TBatchMethodClass* TBatchMethodTable::Find(std::string_view name) const {
  for (const auto& cls : classes_)
    if (cls.Name == name) return &cls;
  for (const auto& cls : classes_)
    if (cls.LegacyClassName == name) return &cls;
  for (const auto& cls : classes_)
    if (cls.Caption == name) return &cls;
  return nullptr;
}

std::unique_ptr<TBatchMethod> TBatchMethodTable::Create(std::string_view name) const {
  const TBatchMethodClass* cls = Find(name);
  // Unknown names give null instead of an exception, so callers must check the result.
  if (cls == nullptr || cls->Create == nullptr) return nullptr;
  return cls->Create();
}

void RegisterBuiltinBatchMethods(TBatchMethodTable& table) {
  // In the order of the method table of method-list files: newname, newcase, remove,
  // replace, add, list, listreplace, timestamp, script, move, removepattern, trim,
  // renumber, swap.
  const TBatchMethodClass* const classes[] = {
      &TBatchMethodNewName::kClass,     &TBatchMethodNewCase::kClass,   &TBatchMethodRemove::kClass,
      &TBatchMethodReplace::kClass,     &TBatchMethodAdd::kClass,       &TBatchMethodList::kClass,
      &TBatchMethodListReplace::kClass, &TBatchMethodTimestamp::kClass, &TBatchMethodScript::kClass,
      &TBatchMethodMove::kClass,        &TBatchMethodRemovePattern::kClass, &TBatchMethodTrim::kClass,
      &TBatchMethodRenumber::kClass,    &TBatchMethodSwap::kClass,
  };
  for (const TBatchMethodClass* cls : classes) table.Register(*cls);
}

const TBatchMethodTable& BatchMethods() {
  // Initialized once, even when several threads make the first call together. As the table is
  // const from then on, pointers from Find stay valid.
  static const TBatchMethodTable table = [] {
    TBatchMethodTable t;
    RegisterBuiltinBatchMethods(t);
    return t;
  }();
  return table;
}

}  // namespace vant
