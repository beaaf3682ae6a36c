/*
 * Converts between method-list text and a TMethodListData. A load takes bytes, decodes them, picks
 * the JSON or the INI reader from the first two characters, and lets that reader fill the caller's
 * list: each entry's name is looked up in the method table, the new method loads its own options,
 * and the rule and batch settings follow. The JSON reader checks the kinds of values and collects
 * warnings; the INI reader does neither. Saving runs the other way, building the whole text before
 * the file is written. The table in use is process-wide state, which SetMethodTable can swap.
 */
#include "core/methods/BatchMethodPersist.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/items/settings/Version.h"
#include "core/methods/BatchMethod.h"
#include "core/methods/MethodCondition.h"
#include "core/methods/NameCollisionRules.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/JsonText.h"
#include "platform/TextDecode.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// Method lists are a few kilobytes; this only bounds a hostile or mistaken file.
constexpr size_t kMaxMethodFileSize = size_t(64) << 20;

// Returns a reference to the pointer itself, so SetMethodTable assigns through it and MethodTable
// reads the same variable. The table is borrowed and must outlive every look-up made while it is
// set.
const TBatchMethodTable*& MethodTableOverride() {
  static const TBatchMethodTable* table = nullptr;
  return table;
}

const TBatchMethodTable& MethodTable() {
  const TBatchMethodTable* table = MethodTableOverride();
  return table != nullptr ? *table : BatchMethods();
}

// ---- JSON values of the wrong type are reported by their key. ----

std::string_view KindText(const TJson& value) {
  switch (value.type()) {
    case TJson::value_t::string: return "a text";
    case TJson::value_t::boolean: return "true or false";
    case TJson::value_t::number_integer:
    case TJson::value_t::number_unsigned:
    case TJson::value_t::number_float: return "a number";
    case TJson::value_t::array: return "a list";
    case TJson::value_t::object: return "an object";
    default: return "a value";
  }
}

// The library gives 3, an unsigned 3 and 3.0 different types, so numbers are compared as one kind.
// A null matches only a null, so "description": null is refused instead of counting as absent.
bool SameKind(const TJson& a, const TJson& b) { return a.type() == b.type() || (a.is_number() && b.is_number()); }

// The caller supplies the blank at the start of `where`: key "active" with " of method replace"
// gives: Method list file: "active" of method replace must be true or false.
[[noreturn]] void ThrowWrongType(std::string_view key, const TJson& expected, std::string_view where) {
  throw EVantError(fmt::format("Method list file: \"{}\"{} must be {}", key, where, KindText(expected)));
}

// Every key of `obj` that `expected` also has must hold a value of the same kind.
void CheckKinds(const TJson& obj, const TJson& expected, std::string_view where) {
  // Looks at one level only and skips keys that `expected` lacks. `obj` must be an object, because
  // key() throws on the iterator of an array or a plain value.
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    auto want = expected.find(it.key());
    if (want != expected.end() && !SameKind(*it, *want)) ThrowWrongType(it.key(), *want, where);
  }
}

// The value of `key` when present, checked against the kind of `sample`.
const TJson* Member(const TJson& obj, std::string_view key, const TJson& sample) {
  // The pointer leads into `obj` and is valid only while that value lives unchanged. The sample
  // lends its kind; its content is not used.
  auto it = obj.find(key);
  if (it == obj.end()) return nullptr;
  if (!SameKind(*it, sample)) ThrowWrongType(key, sample, "");
  return &*it;
}

// The base keys every method reads, and then the method's own options by its table.
void CheckMethodKinds(const TJson& element, const TBatchMethod& method, std::string_view where) {
  // "methodname" is not listed because LoadJSONFormat has checked it through Member before the
  // method exists.
  static const TJson baseKinds = {{"description", ""}, {"active", true}, {"condition", TJson::object()}};
  CheckKinds(element, baseKinds, where);
  for (const TMethodOption& option : method.Class().Options) {
    auto it = element.find(option.Key);
    if (it != element.end() && !OptionAccepts(option, *it))
      throw EVantError(fmt::format("Method list file: \"{}\"{} must be {}", option.Key, where,
                                   OptionKindText(option.Type)));
  }
}

// A key the method does not read (a typo such as "newname" for New name's "mask", or
// another method's key) would leave the method doing nothing without a word: each one is
// named once, with the method.
void NoteUnknownKeys(const TJson& element, const TBatchMethod& method, size_t position,
                     std::vector<std::string>& warnings) {
  // The comparison is exact, so "Active" is reported although "active" is known. "methodname"
  // belongs here because the loader reads it, not the method.
  static constexpr std::string_view kBaseKeys[] = {"methodname", "description", "active", "condition"};
  const TBatchMethodClass& cls = method.Class();
  for (auto it = element.begin(); it != element.end(); ++it) {
    const std::string& key = it.key();
    const auto is = [&key](std::string_view known) { return key == known; };
    if (std::ranges::any_of(kBaseKeys, is) || std::ranges::any_of(cls.OtherKeys, is) ||
        std::ranges::any_of(cls.Options, [&key](const TMethodOption& option) { return key == option.Key; }))
      continue;
    warnings.push_back(fmt::format("Method list file: key \"{}\" of method {} ({}) is not known and was ignored",
                                   key, position, cls.Name));
  }
}

std::unique_ptr<TNameCollisionRule> NewRule(std::string_view id, std::string separator, std::string pattern) {
  TNameCollisionRuleManager manager;
  std::unique_ptr<TNameCollisionRule> rule = manager.CreateRule(manager.FindRuleByName(id));
  rule->Separator = std::move(separator);
  rule->Pattern = std::move(pattern);
  return rule;
}

// The keys of the file itself, as ToJSONText writes them.
constexpr std::string_view kFileKeys[] = {"type",
                                          "program",
                                          "version",
                                          "batchmode",
                                          "outputfolder",
                                          "pairrename",
                                          "namecollision.rule",
                                          "namecollision.separator",
                                          "namecollision.pattern",
                                          "methods"};

// A misspelt key of the file ("namecollision.rul") would leave its setting at the default
// without a word, as a misspelt key of a method would: each one is named once.
void NoteUnknownFileKeys(const TJson& json, std::vector<std::string>& warnings) {
  // Only top-level keys are looked at. The dotted names are single flat keys, so a nested
  // "namecollision" object is reported as unknown. "type", "program" and "version" are accepted
  // here, but LoadJSONFormat does not read them.
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string& key = it.key();
    if (std::ranges::none_of(kFileKeys, [&key](std::string_view known) { return key == known; }))
      warnings.push_back(fmt::format("Method list file: key \"{}\" is not known and was ignored", key));
  }
}

}  // namespace

void TBatchMethodPersist::SetMethodTable(const TBatchMethodTable* table) { MethodTableOverride() = table; }

std::unique_ptr<TBatchMethod> TBatchMethodPersist::CreateMethodByName(std::string_view name) {
  // Each kind of name gets its own pass over the whole table, so the identifier of a later class
  // wins over the legacy name of an earlier one. Within a pass the first match stays.
  const auto& classes = MethodTable().Classes();
  const TBatchMethodClass* found = nullptr;
  for (const auto& cls : classes)
    if (found == nullptr && cls.Name == name) found = &cls;
  for (const auto& cls : classes)
    if (found == nullptr && cls.LegacyClassName == name) found = &cls;
  // Captions come last and the loop stops as soon as something is found, so no caption is looked
  // up for a name that an earlier pass matched.
  for (const auto& cls : classes) {
    if (found != nullptr) break;
    if (MethodCaption(cls) == name) found = &cls;
  }
  if (found == nullptr || found->Create == nullptr) throw EVantError(fmt::format("Unknown method ({})", name));
  return found->Create();
}

// These four are defined here because the header only forward-declares the method and rule
// classes, and destroying a unique_ptr needs the complete type.
TMethodListData::TMethodListData() = default;
TMethodListData::~TMethodListData() = default;
TMethodListData::TMethodListData(TMethodListData&&) noexcept = default;
TMethodListData& TMethodListData::operator=(TMethodListData&&) noexcept = default;

void TBatchMethodPersist::LoadMethodFile(const std::string& fileName, TMethodListData& list) {
  LoadMethodBytes(ReadFileBytes(fileName, kMaxMethodFileSize), fileName, list);
}

void TBatchMethodPersist::LoadMethodBytes(std::string_view bytes, const std::string& fileName, TMethodListData& list) {
  // An empty or one-byte file is no error: methods, settings and warnings stay as the caller had
  // them. The rule is still set, since saving takes one by reference.
  if (bytes.size() < 2) {
    list.Rule = NewRule("fail", "_", "");
    return;
  }
  std::string text = DecodeTextBytes(bytes);
  // The range 'A' to 'z' follows character codes, so it also takes in the six signs between 'Z'
  // and 'a'. "[methods]" goes to the INI reader, while "{" goes to the JSON reader, and so does
  // "[{", because '{' comes right after 'z'.
  const bool ini = text.size() >= 2 && text[0] == '[' && text[1] >= 'A' && text[1] <= 'z';
  // Only the JSON library's exceptions get the file name put in front; an EVantError from a reader
  // passes through with its own text.
  try {
    if (ini) {
      LoadIniFormat(text, list);
    } else {
      LoadJSONFormat(text, list);
    }
  } catch (const nlohmann::json::exception& e) {
    // The parser's own words, with the file they concern.
    throw EVantError(fmt::format("{}: {}", fileName, e.what()));
  }
}

void TBatchMethodPersist::LoadJSONFormat(std::string_view text, TMethodListData& list) {
  // Conditions and methods are loaded by recursion, so a too deep file is refused
  // before any of it is built.
  if (!JsonDepthAllowed(text)) throw EVantError("Method list file: " + JsonTooDeepText());
  const TJson json = TJson::parse(text);
  // This must come before the key check below, which calls key() on the iterators and so needs an
  // object.
  if (!json.is_object()) throw EVantError("Method list file is not a JSON object");
  // Runs before any method is loaded, so these warnings are in the list even when a later entry
  // raises.
  NoteUnknownFileKeys(json, list.Warnings);
  const TJson kText = "";
  const TJson kBool = false;
  const TJson kList = TJson::array();
  const TJson kObject = TJson::object();

  // A missing "methods" is an error, but an empty list is accepted and adds nothing.
  const TJson* entries = Member(json, "methods", kList);
  if (entries == nullptr) throw EVantError("Method list file holds no methods");
  // A default condition's saved form serves as the sample of keys and kinds. A key it does not
  // write is not checked here.
  const TJson conditionKinds = TBatchMethodCondition().SaveToJSON();
  for (const TJson& element : *entries) {
    if (!element.is_object()) ThrowWrongType("methods", kObject, " entry");
    const TJson* nameValue = Member(element, "methodname", kText);
    std::string name = nameValue != nullptr ? nameValue->get<std::string>() : std::string();
    // The method is created before its values are checked, because the checks need the option
    // table of its class.
    std::unique_ptr<TBatchMethod> method = CreateMethodByName(name);
    std::string where = fmt::format(" of method {}", name);
    CheckMethodKinds(element, *method, where);
    // The position counts from 1 and includes methods already in the list: with two present, the
    // first entry of the file is reported as method 3.
    NoteUnknownKeys(element, *method, list.Methods.size() + 1, list.Warnings);
    // CheckMethodKinds has already made sure that a present condition is an object, which
    // CheckKinds relies on.
    if (auto condition = element.find("condition"); condition != element.end())
      CheckKinds(*condition, conditionKinds, where);
    try {
      method->LoadFromJSON(element);
    } catch (const nlohmann::json::exception& e) {
      throw EVantError(fmt::format("Method list file: a value of method {} has the wrong type ({})", name, e.what()));
    }
    // Added only after everything about it has loaded. When a step above raises, the half-loaded
    // method is destroyed and the earlier ones stay in the list.
    list.Methods.push_back(std::move(method));
  }

  // All three are checked before the rule is replaced, so a value of the wrong kind leaves the old
  // rule in place. Without these keys the new rule is "fail" with "_" and an empty pattern.
  const TJson* ruleId = Member(json, "namecollision.rule", kText);
  const TJson* separator = Member(json, "namecollision.separator", kText);
  const TJson* pattern = Member(json, "namecollision.pattern", kText);
  list.Rule = NewRule(ruleId ? ruleId->get<std::string>() : "fail", separator ? separator->get<std::string>() : "_",
                 pattern ? pattern->get<std::string>() : "");

  // An empty mode keeps the caller's value, whereas an empty "outputfolder" below does replace the
  // caller's folder.
  if (const TJson* mode = Member(json, "batchmode", kText); mode != nullptr && !mode->get_ref<const std::string&>().empty())
    list.BatchMode = StrToBatchMode(mode->get<std::string>());
  if (const TJson* folder = Member(json, "outputfolder", kText)) list.OutputFolder = folder->get<std::string>();
  if (const TJson* pair = Member(json, "pairrename", kBool)) list.PairRename = pair->get<bool>();
}

void TBatchMethodPersist::LoadIniFormat(std::string_view text, TMethodListData& list) {
  // The methods section is read line by line: every entry counts, also one without "="
  // (an empty value, which names no method and so is refused) and a repeated key.
  std::string_view rest = text;
  bool inMethods = false;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    // The last line may lack a line feed: find gives npos, substr takes all that is left, and
    // `rest` becomes empty, which ends the loop.
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      // For "[methods]" the bracket is at 8, so 7 characters are taken from position 1. Without a
      // closing bracket the rest of the line is the name.
      std::string_view section = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
      inMethods = utf8::EqualsIgnoreAsciiCase(section, "methods");
      continue;
    }
    if (!inMethods) continue;
    // Cuts at the first "=", so later ones stay in the value. The key on the left is not used;
    // methods are stacked in line order.
    size_t eq = line.find('=');
    std::string_view value = eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
    // The line is parsed here just to learn the name; LoadLegacy then gets the same raw text to
    // read the options.
    std::unique_ptr<TBatchMethod> method = CreateMethodByName(ParseKeyValueText(value).Value("methodname"));
    method->LoadLegacy(value);
    list.Methods.push_back(std::move(method));
  }

  // The single settings are read by key in a second pass over the same text, after all methods
  // have loaded.
  TIniFile ini = TIniFile::FromBytes(text);
  list.Rule = NewRule(ini.ReadString("namecollision", "rule", "fail"), ini.ReadString("namecollision", "separator", "_"),
                 ini.ReadString("namecollision", "pattern", ""));
  std::string mode = ini.ReadString("header", "batchmode");
  if (!mode.empty()) list.BatchMode = StrToBatchMode(mode);
  if (ini.ValueExists("header", "outputfolder")) list.OutputFolder = ini.ReadString("header", "outputfolder");
  std::string pair = ini.ReadString("header", "pairrename");
  // Only the first character counts: "1" turns pair renaming on, "0" or "true" turns it off. An
  // absent or empty value keeps the caller's switch.
  if (!pair.empty()) list.PairRename = pair.front() == '1';
}

std::string TBatchMethodPersist::ToJSONText(std::span<const std::unique_ptr<TBatchMethod>> methods,
                                            const TNameCollisionRule& rule, TBatchMode batchMode,
                                            const std::string& outputFolder, bool pairRename) {
  const std::string_view ruleId = TNameCollisionRuleManager().GetRuleInfoFor(rule).Id;
  TJson json = TJson::object();
  json["type"] = "preset";
  json["program"] = kProgramTitle;
  json["version"] = kProgramVersion;
  json["batchmode"] = utf8::LowerAscii(BatchModeToStr(batchMode));
  // Left out when renaming in place, so loading such a file keeps the folder the caller put in.
  if (batchMode != TBatchMode::Rename) json["outputfolder"] = outputFolder;
  json["pairrename"] = pairRename;
  json["namecollision.rule"] = ruleId;
  // Texts are written only for the rules named by these tests. A "fail" rule whose separator is
  // "-" therefore loads back with "_".
  if (ruleId != "fail" && ruleId != "ignore") json["namecollision.separator"] = rule.Separator;
  if (ruleId == "append_pattern" || ruleId == "newname") json["namecollision.pattern"] = rule.Pattern;
  TJson list = TJson::array();
  for (const auto& method : methods) list.push_back(method->SaveToJSON());
  json["methods"] = std::move(list);
  // Indents by two blanks. The library throws here when a text is not valid UTF-8.
  return json.dump(2);
}

void TBatchMethodPersist::SaveMethodFile(const std::string& fileName,
                                         std::span<const std::unique_ptr<TBatchMethod>> methods,
                                         const TNameCollisionRule& rule, TBatchMode batchMode,
                                         const std::string& outputFolder, bool pairRename) {
  // The text is complete before the write starts, so an error while building it leaves an existing
  // file untouched.
  WriteFileAtomic(fileName, ToJSONText(methods, rule, batchMode, outputFolder, pairRename));
}

}  // namespace vant
