// The settings table and the reading and writing of "config.json".
//
// kKeys below is the only place that knows a setting's key, member, default and load
// rule. SetDefaults, LoadConfig and SaveConfig each walk it top to bottom, which is
// also the order the keys are read and the order a new file lists them.
#include "core/items/settings/Config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <type_traits>
#include <variant>

#include <fmt/format.h>

#include "core/items/settings/AppPaths.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/settings/Version.h"
#include "core/items/system/ShellRegistration.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/JsonText.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {

using json = nlohmann::ordered_json;

namespace {

// 64u << 20 is 67,108,864 bytes, the size limit ReadConfigText hands to ReadFileBytes.
constexpr size_t kMaxConfigSize = 64u << 20;

// The nine characters no file name can hold, in the order tags check them.
constexpr std::string_view kIllegalNameChars = "<>:\"/\\|*?";

// ---- The settings table -------------------------------------------------------

struct TKeep {};   // SetDefaults leaves the member alone
struct TReset {};  // SetDefaults empties the list (columns: back to the default set)

using TMember = std::variant<std::string TConfig::*, bool TConfig::*, int32_t TConfig::*,
                             TImageDateField TConfig::*, TColumnList TConfig::*,
                             TWindowSizeList TConfig::*, TMethodDefaults TConfig::*,
                             TConfigStringList TConfig::*>;
using TDefault = std::variant<TKeep, TReset, std::string_view, bool, int32_t, TImageDateField>;
// Load rules map the value read from the file to the value stored.
using TTextRule = std::string (*)(TConfig&, std::string);
using TIntRule = int64_t (*)(int64_t);

// One row of the table. The pointer type held in Member decides which lambda or LoadMember
// overload handles the row, so Default has to hold the matching alternative: std::get throws
// std::bad_variant_access when SetDefaults meets, say, a bool member with a text default. TKeep
// fits any member, and the list members are reset for any default other than TKeep.
struct TConfigKey {
  std::string_view Key;
  TMember Member;
  TDefault Default;
  // Used for text members only. It gets the config as well, because a rule may have to change a
  // second member (MenuSizingRule does).
  TTextRule TextRule = nullptr;
  // Used for int32_t members only. It works on 64 bits and runs before the 32-bit check, so a rule
  // can bring an oversized number into range.
  TIntRule IntRule = nullptr;
  // Set for the keys whose absence (or a value of the wrong type) loads a fixed
  // value instead of keeping the member's.
  const char* WhenAbsent = nullptr;

  // Returns a changed copy, which lets the calls be chained inside the constexpr table. The type
  // of the function passed picks between the text and the integer overload.
  constexpr TConfigKey Rule(TTextRule rule) const { TConfigKey k = *this; k.TextRule = rule; return k; }
  constexpr TConfigKey Rule(TIntRule rule) const { TConfigKey k = *this; k.IntRule = rule; return k; }
  constexpr TConfigKey Absent(const char* value) const { TConfigKey k = *this; k.WhenAbsent = value; return k; }
};

// The key and a text default are kept as views, so both must outlive the table; the string
// literals used in kKeys do.
constexpr TConfigKey Key(std::string_view key, TMember member, TDefault def) {
  return TConfigKey{key, member, def};
}

// The whole text is replaced, not just the offending character: "a:b" becomes "_", while "-" and
// an empty text pass unchanged.
std::string ReplaceCharRule(TConfig&, std::string text) {
  // Any illegal character would make every tag value that gets it illegal again.
  if (text.find_first_of(kIllegalNameChars) != std::string::npos) return "_";
  return text;
}

// A lower bound without an upper one: 500 becomes 25000 and 40000 stays. A number such as
// 3000000000 also passes here and is then refused by the 32-bit check in TLoader.
int64_t ListLimitRule(int64_t value) { return value <= 25000 ? 25000 : value; }

// Because the clamp precedes the 32-bit check, 5000000000 is stored as 1000000 without a warning,
// and 0 or a negative number as 1000.
int64_t PopulationRule(int64_t value) { return std::clamp<int64_t>(value, 1000, 1000000); }

// Case is ignored and an unknown text silently becomes "auto": "Top" gives "top", "left" gives
// "auto".
std::string MenuPositionRule(TConfig&, std::string text) {
  text = utf8::Lower(text);
  return text == "top" || text == "list" ? text : "auto";
}

// Goes through SetMenuSizing so that the sizing in force before the load moves to MenuSizing2.
// With "compact" in force, "Normal" in the file leaves MenuSizing "normal" and MenuSizing2
// "compact". The loader then assigns the returned text to MenuSizing once more, which changes
// nothing.
std::string MenuSizingRule(TConfig& config, std::string text) {
  config.SetMenuSizing(utf8::Lower(text));
  // An unknown text such as "tiny" is in MenuSizing for a moment. The second call does not pass it
  // on to MenuSizing2, since SetMenuSizing only hands over "compact" and "normal".
  if (config.MenuSizing != "normal" && config.MenuSizing != "supercompact") config.SetMenuSizing("compact");
  return config.MenuSizing;
}

// "supercompact" is not accepted as the second sizing; like any text other than "normal" it
// becomes "compact".
std::string MenuSizing2Rule(TConfig&, std::string text) {
  return utf8::Lower(text) == "normal" ? "normal" : "compact";
}

using C = TConfig;

// In load and save order. "main.menu.sizing" is read after "main.menu.position" so
// that the sizing it displaces lands in "main.menu.sizing2" before that key is read.
constexpr TConfigKey kKeys[] = {
    Key("language", &C::Language, TKeep{}).Absent("en"),
    Key("rename.replacechar", &C::ReplaceChar, "-").Rule(ReplaceCharRule),
    Key("rename.incnr.zeropadding", &C::IncNrZeroPadding, true),
    Key("rename.incnr.skipunchecked", &C::IncNrSkipUnchecked, false),
    Key("rename.wordseparator", &C::WordSeparator, " .,_-()[]{}!"),
    Key("rename.pairrename", &C::PairRename, true),
    Key("main.list.grid", &C::ListGrid, false),
    Key("main.list.limit", &C::ListLimit, int32_t{25000}).Rule(ListLimitRule),
    Key("main.helpgettingstarted", &C::HelpGettingStarted, true),
    Key("main.checkforupdates", &C::CheckForUpdates, true),
    Key("main.methodquickadd", &C::MethodQuickAdd, true),
    Key("main.startbuttonleft", &C::StartButtonLeft, false),
    Key("main.skipprerenaming", &C::SkipPreRenaming, false),
    Key("main.addfilesafterbatch", &C::AddFilesAfterBatch, int32_t{0}),
    Key("main.dragdrop.sort", &C::DragDropSort, true),
    Key("main.menu.groupnames", &C::MenuGroupNames, true),
    Key("main.menu.position", &C::MenuPosition, "auto").Rule(MenuPositionRule),
    Key("main.menu.sizing", &C::MenuSizing, "compact").Rule(MenuSizingRule),
    Key("main.menu.sizing2", &C::MenuSizing2, "compact").Rule(MenuSizing2Rule),
    Key("main.leftpanel.width", &C::LeftPanelWidth, int32_t{360}),
    Key("main.foldermode", &C::FolderMode, false),
    Key("main.methods.folder", &C::MethodsFolder, TKeep{}),
    Key("main.folderpanel.path", &C::FolderPanelPath, ""),
    Key("main.folderpanel.showfiles", &C::FolderPanelShowFiles, false),
    Key("main.extensionchangewarning", &C::ExtensionChangeWarning, true),
    Key("colormode", &C::ColorMode, TKeep{}).Absent("auto"),
    Key("script.editor.tabsize", &C::ScriptEditorTabSize, int32_t{2}),
    Key("script.editor.fontsize", &C::ScriptEditorFontSize, int32_t{10}),
    Key("script.editor.scrollpasteol", &C::ScriptEditorScrollPastEol, true),
    Key("image.datefield", &C::ImageDateField, TImageDateField::DateTaken),
    Key("image.dontanalyze", &C::ImageDontAnalyze, false),
    Key("video.dontanalyze", &C::VideoDontAnalyze, false),
    Key("music.dontanalyze", &C::MusicDontAnalyze, false),
    Key("document.dontanalyze", &C::DocumentDontAnalyze, false),
    Key("image.gps.population.min", &C::GpsPopulationMin, int32_t{1000}).Rule(PopulationRule),
    Key("adddir.subfolders", &C::AddDirSubfolders, true),
    Key("adddir.path", &C::AddDirPath, ""),
    Key("adddir.mask", &C::AddDirMask, "*.*"),
    Key("adddir.regex", &C::AddDirRegex, ""),
    Key("adddir.notmatching", &C::AddDirNotMatching, false),
    Key("inserttag.pageindex", &C::InsertTagPageIndex, int32_t{1}),
    Key("undo.listview.columns.width", &C::UndoListViewColumnsWidth, ""),
    Key("addfolderchoice.files", &C::AddFolderChoiceFiles, "files"),
    Key("addfolderchoice.subfolders", &C::AddFolderChoiceSubfolders, true),
    Key("addfolderchoice.mask", &C::AddFolderChoiceMask, "*.*"),
    Key("addfolderchoice.regex", &C::AddFolderChoiceRegex, ""),
    Key("addfolderchoice.notmatching", &C::AddFolderChoiceNotMatching, false),
    Key("addfolderchoice.addrootfolders", &C::AddFolderChoiceAddRootFolders, true),
    Key("addfolderchoice.addsubfolders", &C::AddFolderChoiceAddSubfolders, false),
    Key("csvimport.basefolder", &C::CsvImportBaseFolder, ""),
    Key("csvimport.separator", &C::CsvImportSeparator, ";"),
    Key("csvimport.header", &C::CsvImportHeader, false),
    Key("csvimport.column.original", &C::CsvImportColumnOriginal, int32_t{1}),
    Key("csvimport.column.new", &C::CsvImportColumnNew, int32_t{2}),
    Key("csvimport.encoding", &C::CsvImportEncoding, int32_t{0}),
    Key("csvsettings.encoding", &C::CsvSettingsEncoding, int32_t{0}),
    Key("csvsettings.separator", &C::CsvSettingsSeparator, ";"),
    Key("csvsettings.header", &C::CsvSettingsHeader, true),
    Key("csvsettings.quote", &C::CsvSettingsQuote, "\""),
    Key("csvsettings.quoteall", &C::CsvSettingsQuoteAll, false),
    Key("jsconsole.filter.index", &C::JsConsoleFilterIndex, int32_t{0}),
    Key("jsconsole.filter.match", &C::JsConsoleFilterMatch, ""),
    Key("jsconsole.filter.matchindex", &C::JsConsoleFilterMatchIndex, int32_t{1}),
    Key("columns.files", &C::ColumnsFiles, TReset{}),
    Key("columns.folders", &C::ColumnsFolders, TReset{}),
    Key("windowsizes", &C::WindowSizes, TReset{}),
    Key("methods.defaults", &C::MethodDefaults, TReset{}),
    Key("methods.recent", &C::MethodsRecent, TReset{}),
    Key("patterns", &C::Patterns, TKeep{}),
    Key("fav_tags", &C::FavTags, TKeep{}),
};

// Joins several lambdas into one visitor for std::visit. Since std::visit needs a call for each
// alternative, a new member type added to TMember does not compile until ApplyDefault, SaveMember
// and TLoader handle it.
template <class... F>
struct TOverload : F... {
  using F::operator()...;
};
template <class... F>
TOverload(F...) -> TOverload<F...>;

// ---- Defaults -----------------------------------------------------------------

void ApplyDefault(TConfig& config, const TConfigKey& key) {
  // Such a member keeps what it holds, so calling SetDefaults on a config already in use does not
  // reset "language", "colormode", "main.methods.folder", "patterns" or "fav_tags".
  if (std::holds_alternative<TKeep>(key.Default)) return;
  std::visit(
      TOverload{
          [&](std::string TConfig::*m) { config.*m = std::string(std::get<std::string_view>(key.Default)); },
          [&](bool TConfig::*m) { config.*m = std::get<bool>(key.Default); },
          [&](int32_t TConfig::*m) { config.*m = std::get<int32_t>(key.Default); },
          [&](TImageDateField TConfig::*m) { config.*m = std::get<TImageDateField>(key.Default); },
          [&](TColumnList TConfig::*m) { (config.*m).ResetToDefault(); },
          [&](TWindowSizeList TConfig::*m) { (config.*m).FreeAll(); },
          [&](TMethodDefaults TConfig::*m) { (config.*m).FreeAll(); },
          [&](TConfigStringList TConfig::*m) { (config.*m).Clear(); },
      },
      key.Member);
}

// ---- Loading ------------------------------------------------------------------

std::string ConfigPath() { return GetAppPath(apConfigJson); }

// `what` names the offending value, quotes included.
[[noreturn]] void ThrowWrongType(const std::string& what, const char* expected) {
  // Ends the whole load, unlike TLoader::Warn, which gives up one setting. It serves the settings
  // with inner structure: the columns, the window sizes and the method defaults.
  throw EVantError(fmt::format("Invalid configuration file {}: {} must be {}", ConfigPath(), what, expected));
}

std::string Quoted(std::string_view key) { return fmt::format("\"{}\"", key); }

// The value of a JSON integer (unsigned ones above the int64 range saturate).
std::optional<int64_t> JsonInteger(const json& v) {
  // Must be tested first: is_number_integer is true for unsigned numbers too, and reading
  // 18446744073709551615 as int64_t would turn it into -1.
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    return u > kMax ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  // Numbers with a fraction or exponent end here as well, so 5.0 does not count as an integer.
  return std::nullopt;
}

bool FitsInt32(int64_t n) {
  return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
}

// The value of a present key, or nullptr.
const json* Member(const json& root, std::string_view key) {
  // The pointer leads into `root` and is good only while `root` stays unchanged. A key present
  // with the value null gives a pointer to that null, not nullptr.
  auto it = root.find(key);
  return it == root.end() ? nullptr : &*it;
}

// Loads one table row at a time into the config. In general an absent key leaves the member as it
// is and a wrong scalar type adds a warning and leaves it too; the text overload (WhenAbsent) and
// the string lists depart from this. It holds references only, so the config, the JSON and the
// warnings must outlive it.
class TLoader {
 public:
  TLoader(TConfig& config, const json& root, std::vector<std::string>& warnings)
      : config_(config), root_(root), warnings_(warnings) {}

  void Load(const TConfigKey& key) {
    const json* value = Member(root_, key.Key);
    // The generic lambda is instantiated for each pointer type in TMember, and ordinary overload
    // resolution then selects the LoadMember to call.
    std::visit([&](auto member) { LoadMember(key, value, member); }, key.Member);
  }

 private:
  void Warn(const TConfigKey& key, const char* expected) {
    warnings_.push_back(fmt::format("Setting \"{}\" in {} ignored: it must be {}", key.Key, ConfigPath(), expected));
  }

  void LoadMember(const TConfigKey& key, const json* v, std::string TConfig::*m) {
    if (!v || !v->is_string()) {
      if (v) Warn(key, "a text");
      // Reached for an absent key and for a wrong type alike: without "language" the member
      // becomes "en", even if it held something else. Members without a WhenAbsent keep their
      // present value, which on a second load is the earlier one and not the default.
      if (key.WhenAbsent) config_.*m = key.WhenAbsent;
      return;
    }
    std::string text = v->get<std::string>();
    // The rule finishes before the assignment, so it may itself write to the member being loaded.
    config_.*m = key.TextRule ? key.TextRule(config_, std::move(text)) : std::move(text);
  }

  void LoadMember(const TConfigKey& key, const json* v, bool TConfig::*m) {
    if (!v) return;
    // No conversion is tried: 1 and "true" are both refused with a warning.
    if (!v->is_boolean()) return Warn(key, "true or false");
    config_.*m = v->get<bool>();
  }

  void LoadMember(const TConfigKey& key, const json* v, int32_t TConfig::*m) {
    if (!v) return;
    std::optional<int64_t> read = JsonInteger(*v);
    if (!read) return Warn(key, "a whole number");
    // The order matters: the rule sees the full 64-bit value, and only its result has to fit into
    // 32 bits.
    int64_t n = key.IntRule ? key.IntRule(*read) : *read;
    if (!FitsInt32(n)) return Warn(key, "a whole number within 32 bits");
    config_.*m = static_cast<int32_t>(n);
  }

  void LoadMember(const TConfigKey& key, const json* v, TImageDateField TConfig::*m) {
    if (!v) return;
    if (!v->is_string()) return Warn(key, "a text");
    // An unknown text gives no warning, because StrToDateField answers it with DateTaken.
    // Lower-casing is done here since that look-up compares exactly.
    config_.*m = TConfig::StrToDateField(utf8::Lower(v->get_ref<const std::string&>()));
  }

  void LoadMember(const TConfigKey& key, const json* v, TColumnList TConfig::*m) {
    if (!v) return;
    if (!v->is_array()) ThrowWrongType(Quoted(key.Key), "an array");
    (config_.*m).LoadFromJSON(*v);
  }

  void LoadMember(const TConfigKey& key, const json* v, TWindowSizeList TConfig::*m) {
    if (!v) return;
    if (!v->is_object()) ThrowWrongType(Quoted(key.Key), "an object");
    LoadObjectMap(key, *v, config_.*m);
  }

  void LoadMember(const TConfigKey& key, const json* v, TMethodDefaults TConfig::*m) {
    if (!v) return;
    if (!v->is_object()) ThrowWrongType(Quoted(key.Key), "an object");
    LoadObjectMap(key, *v, config_.*m);
  }

  // Checks every entry before the list sees any of them, so an error names the file, the setting
  // and the entry, and the list is still unchanged when it is thrown.
  template <class TList>
  void LoadObjectMap(const TConfigKey& key, const json& v, TList& list) {
    for (const auto& [name, entry] : v.items())
      if (!entry.is_object()) ThrowWrongType(fmt::format("{} member {}", Quoted(key.Key), Quoted(name)), "an object");
    list.LoadFromJSON(v);
  }

  void LoadMember(const TConfigKey& key, const json* v, TConfigStringList TConfig::*m) {
    if (v && !v->is_array()) {
      Warn(key, "an array of texts");
      // From here a wrong type is treated like an absent key, and LoadStringList empties the list
      // for both. This applies even to "patterns" and "fav_tags", whose default is TKeep.
      v = nullptr;
    }
    TConfig::LoadStringList(v, config_.*m);
  }

  TConfig& config_;
  const json& root_;
  std::vector<std::string>& warnings_;
};

// ---- Saving -------------------------------------------------------------------

json SaveMember(const TConfig& config, const TConfigKey& key) {
  // All lambdas have to return the same type, json, for std::visit to compile. The values written
  // are the members' current ones, after any load rule, so a corrected setting is saved in its
  // corrected form.
  return std::visit(
      TOverload{
          [&](std::string TConfig::*m) { return json(config.*m); },
          [&](bool TConfig::*m) { return json(config.*m); },
          [&](int32_t TConfig::*m) { return json(config.*m); },
          [&](TImageDateField TConfig::*m) { return json(TConfig::DateFieldToStr(config.*m)); },
          [&](TColumnList TConfig::*m) { return (config.*m).SaveToJSON(); },
          [&](TWindowSizeList TConfig::*m) { return (config.*m).SaveToJSON(); },
          [&](TMethodDefaults TConfig::*m) { return (config.*m).SaveToJSON(); },
          [&](TConfigStringList TConfig::*m) { return TConfig::SaveStringList(config.*m); },
      },
      key.Member);
}

// Turns both kinds of parse failure into an EVantError that names the file, which is the one type
// SaveConfig catches to move a broken file aside.
json ParseConfigText(const std::string& text) {
  // A hand-edited file can nest arbitrarily; the formatter recurses, so deeper files
  // are refused like every JSON the program reads.
  json root;
  try {
    root = ParseJsonText<json>(text);
  } catch (const json::exception& e) {
    throw EVantError(fmt::format("Invalid configuration file {}: {}", ConfigPath(), e.what()));
  } catch (const EVantError& e) {
    throw EVantError(fmt::format("Invalid configuration file {}: {}", ConfigPath(), e.what()));
  }
  // Text such as [] or 5 is valid JSON but is refused, because loading and saving both address the
  // settings by key.
  if (!root.is_object())
    throw EVantError(fmt::format("Invalid configuration file {}: the top level is not an object", ConfigPath()));
  return root;
}

// Reads "config.json"; false when it does not exist.
bool ReadConfigText(std::string& text) {
  try {
    text = ReadFileBytes(ConfigPath(), kMaxConfigSize);
    return true;
  } catch (const EFileError& e) {
    // Only a missing file counts as "no settings yet". Any other failure, such as a denied read,
    // is passed on, so SaveConfig stops there and does not overwrite a file it could not read.
    if (e.Errno() == ENOENT) return false;
    throw;
  }
}

// Writes one value and calls itself for nested ones, two blanks per level. The opening bracket
// goes on the current line, which the caller has already indented; `indent` is the level of the
// closing one. {"a":[1]} gives "{", then "a" : [ after two blanks, 1 after four, "]" after two and
// "}" at the margin.
void FormatValue(std::string& out, const json& value, int indent) {
  auto pad = [&](int n) { out.append(static_cast<size_t>(n) * 2, ' '); };
  // With `replace`, bytes that are not valid UTF-8 are written as the replacement character; the
  // default handler would throw and the save would fail.
  auto dumpText = [](const std::string& s) { return json(s).dump(-1, ' ', false, json::error_handler_t::replace); };
  if (value.is_object() && !value.empty()) {
    out += "{\n";
    bool first = true;
    for (const auto& [name, member] : value.items()) {
      // The comma goes before each member but the first, so none trails after the last.
      if (!first) out += ",\n";
      first = false;
      pad(indent + 1);
      out += dumpText(name);
      out += " : ";
      FormatValue(out, member, indent + 1);
    }
    out += '\n';
    pad(indent);
    out += '}';
  } else if (value.is_array() && !value.empty()) {
    out += "[\n";
    bool first = true;
    for (const auto& element : value) {
      if (!first) out += ",\n";
      first = false;
      pad(indent + 1);
      FormatValue(out, element, indent + 1);
    }
    out += '\n';
    pad(indent);
    out += ']';
  } else {
    // Plain values, and also empty objects and arrays, which stay on one line as {} or [].
    out += value.dump(-1, ' ', false, json::error_handler_t::replace);
  }
}

}  // namespace

// ---- TWindowSize ----------------------------------------------------------------

void TWindowSize::LoadFromJSON(const json& obj) {
  if (!obj.is_object()) return;
  // A missing, non-integer or too large value leaves the field as it was, without a warning, so
  // one bad number does not cost the rest of the window's entry.
  auto readInt = [&](const char* name, int32_t& field) {
    auto it = obj.find(name);
    if (it == obj.end()) return;
    if (std::optional<int64_t> v = JsonInteger(*it); v && FitsInt32(*v)) field = static_cast<int32_t>(*v);
  };
  readInt("width", Width);
  readInt("height", Height);
  readInt("left", Left);
  readInt("top", Top);
  readInt("monitors", Monitors);
  if (auto it = obj.find("maximized"); it != obj.end() && it->is_boolean()) Maximized = it->get<bool>();
}

// Writes a width or height only from 100 up and a monitor count only from 2 up, so 99 is left out
// and 100 is written. What is left out keeps the field's initial value when the entry is loaded
// into a new object. Left and top are written whatever they are, zero and negative included.
json TWindowSize::SaveToJSON() const {
  json obj = json::object();
  if (Width > 99) obj["width"] = Width;
  if (Height > 99) obj["height"] = Height;
  obj["left"] = Left;
  obj["top"] = Top;
  if (Monitors > 1) obj["monitors"] = Monitors;
  if (Maximized) obj["maximized"] = true;
  return obj;
}

// ---- TWindowSizeList / TMethodDefaults ------------------------------------------

void TWindowSizeList::LoadFromJSON(const json& obj) {
  // A null keeps the present entries, whereas an empty object removes them all.
  if (obj.is_null()) return;
  if (!obj.is_object()) throw EVantError("Window sizes must be a JSON object");
  // Filled aside and swapped in at the end, so an exception halfway leaves Items as it was. The
  // new content replaces the old and is not merged with it.
  decltype(Items) loaded;
  for (const auto& [name, entry] : obj.items()) {
    if (!entry.is_object()) throw EVantError(fmt::format("Window size \"{}\" must be a JSON object", name));
    // The entry starts as a new TWindowSize, so fields missing in the JSON do not inherit values
    // from the window's earlier entry.
    loaded[name].LoadFromJSON(entry);
  }
  Items.swap(loaded);
}

json TWindowSizeList::SaveToJSON() const {
  json obj = json::object();
  for (const auto& [name, size] : Items) obj[name] = size.SaveToJSON();
  return obj;
}

void TMethodDefaults::LoadFromJSON(const json& obj) {
  if (obj.is_null()) return;
  if (!obj.is_object()) throw EVantError("Method defaults must be a JSON object");
  // The same build-then-swap as for the window sizes: a bad entry throws before Items is touched.
  decltype(Items) loaded;
  for (const auto& [name, entry] : obj.items()) {
    if (!entry.is_object()) throw EVantError(fmt::format("Method defaults \"{}\" must be a JSON object", name));
    // The options are copied as they stand; nothing here looks at their members.
    loaded[name] = entry;
  }
  Items.swap(loaded);
}

json TMethodDefaults::SaveToJSON() const {
  json obj = json::object();
  for (const auto& [name, options] : Items) obj[name] = options;
  return obj;
}

// ---- TConfigStringList ------------------------------------------------------------

int TConfigStringList::IndexOf(std::string_view text) const {
  // A linear search that gives the first match, or -1 when there is none. With caseSensitive_ off,
  // "ABC" is found for "abc".
  for (size_t i = 0; i < Items.size(); ++i) {
    bool same = caseSensitive_ ? Items[i] == text : utf8::EqualsIgnoreCase(Items[i], text);
    if (same) return static_cast<int>(i);
  }
  return -1;
}

// ---- TConfig ------------------------------------------------------------------------

TConfig::TConfig() : globalSettings_(std::make_unique<TGlobalSettings>()) { SetDefaults(); }
// Defined here, where TGlobalSettings is a complete type, as the owning pointer needs in order to
// delete it.
TConfig::~TConfig() = default;
// The source is left without its globalSettings_, so it must not load or be asked for the settings
// location until it has been assigned a new value.
TConfig::TConfig(TConfig&&) noexcept = default;
TConfig& TConfig::operator=(TConfig&&) noexcept = default;

namespace {

// What SaveConfig compares with, per setting: "file", what `file` held (absent when it
// held nothing), and "member", the value as `config` would write it.
json ReadValues(const TConfig& config, const json& file) {
  json values = json::object();
  for (const TConfigKey& key : kKeys) {
    const std::string name(key.Key);
    // The doubled braces around a text and a value make a JSON object with one member, not an
    // array.
    json entry = {{"member", SaveMember(config, key)}};
    // "file" is left out, not set to null, so that an absent key can be told from a stored null.
    if (file.contains(name)) entry["file"] = file[name];
    values[name] = std::move(entry);
  }
  return values;
}

}  // namespace

void TConfig::SetDefaults() {
  for (const TConfigKey& key : kKeys) ApplyDefault(*this, key);
}

// Can throw at several points. When the file cannot be read or parsed, no member has changed yet;
// when a container setting has the wrong type, the rows above it are already loaded, those below
// are not, and readValues_ keeps its earlier content.
void TConfig::LoadConfig() {
  loadWarnings_.clear();
  globalSettings_->Load();
  if (!globalSettings_->Warning.empty()) loadWarnings_.push_back(globalSettings_->Warning);
  // The folders are made before the first read, so that a new user has them even when no
  // "config.json" exists yet.
  ForceDirectories(GetAppPath(apDataFolder));
  ForceDirectories(GetAppPath(apUndoLists));
  json root = ReadJSONFile();
  TLoader loader(*this, root, loadWarnings_);
  for (const TConfigKey& key : kKeys) loader.Load(key);
  // Taken after the load rules have run, so "member" can differ from "file": a stored limit of 500
  // is remembered as member 25000 and file 500.
  readValues_ = ReadValues(*this, root);
}

// Applies a partial set of settings. Keys it lacks are skipped before the loader runs, so neither
// the WhenAbsent values nor the emptying of absent string lists takes place. The rows still go in
// table order, and readValues_ is untouched.
void TConfig::LoadSettings(const nlohmann::ordered_json& settings) {
  loadWarnings_.clear();
  TLoader loader(*this, settings, loadWarnings_);
  for (const TConfigKey& key : kKeys) {
    if (Member(settings, key.Key) != nullptr) loader.Load(key);
  }
}

// Whatever was loaded before a failure stays in the members, and the cause is dropped.
void TConfig::TryLoadConfig() noexcept {
  try {
    LoadConfig();
  } catch (...) {
  }
}

// Saves on top of what the file holds now, so keys that the table does not know survive. If the
// file is missing or cannot be parsed, `root` stays an empty object and every setting is written.
void TConfig::SaveConfig() const {
  json root = json::object();
  std::string text;
  if (ReadConfigText(text)) {
    try {
      root = ParseConfigText(text);
    } catch (const EVantError&) {
      // Out of the way, so this save cannot destroy what the user may still want to
      // repair by hand.
      MoveAside(ConfigPath());
    }
  }
  root["program"] = kProgramTitle;
  root["version"] = kProgramVersion;
  for (const TConfigKey& key : kKeys) {
    const std::string name(key.Key);
    json value = SaveMember(*this, key);
    // A value this instance did not change since it read the file, where the file
    // changed since (another window of the same user saved its own change), keeps
    // what the file holds now.
    const auto read = readValues_.find(name);
    // For example, this instance loaded a panel width of 360 and another window has since saved
    // 500. The first save after the load, with the member still 360, leaves 500 in place; had the
    // member become 400, then 400 would be written. Before any load there is nothing to compare
    // with, and all values are written.
    if (read != readValues_.end() && read->at("member") == value && root.contains(name) &&
        (!read->contains("file") || read->at("file") != root[name])) {
      continue;
    }
    root[name] = std::move(value);
  }
  // Throws when the write fails, and readValues_ is then left as it was.
  WriteJSONFile(FormatJSON(root));
  readValues_ = ReadValues(*this, root);
}

// A missing file reads as an empty object, which sends each key down the path for an absent one.
json TConfig::ReadJSONFile() {
  std::string text;
  if (!ReadConfigText(text)) return json::object();
  return ParseConfigText(text);
}

void TConfig::WriteJSONFile(std::string_view text) {
  // Empty text leaves the existing file alone instead of emptying it.
  if (text.empty()) return;
  WriteFileAtomic(ConfigPath(), text);
}

std::string TConfig::FormatJSON(const json& value) {
  std::string out;
  FormatValue(out, value, 0);
  return out;
}

// Remembers the sizing being left, but only "compact" or "normal": from "normal" to "supercompact"
// sets MenuSizing2 to "normal", and going on to "compact" leaves it so. `sizing` is not checked
// here. It must not be a view of MenuSizing2, which is overwritten before `sizing` is read.
void TConfig::SetMenuSizing(std::string_view sizing) {
  if (MenuSizing == "compact" || MenuSizing == "normal") MenuSizing2 = MenuSizing;
  MenuSizing = sizing;
}

namespace {

struct TDateFieldName {
  std::string_view Text;
  TImageDateField Field;
};

// The first text of each field is the one stored.
constexpr TDateFieldName kDateFieldNames[] = {
    {"datetaken", TImageDateField::DateTaken},
    {"datedigitized", TImageDateField::DateDigitized},
    {"timedigitized", TImageDateField::DateDigitized},
    {"datetimeoriginal", TImageDateField::DateTimeOriginal},
    {"dateoriginal", TImageDateField::DateTimeOriginal},
    {"exiftool_datetimeoriginal", TImageDateField::DateTimeOriginal},
    {"gpsdatetime", TImageDateField::GpsDateTime},
    {"exiftool_gpsdatetime", TImageDateField::GpsDateTime},
    {"modifydate", TImageDateField::ModifyDate},
    {"datecreated", TImageDateField::DateCreated},
    {"createdate", TImageDateField::CreateDate},
};

}  // namespace

// Several texts may share a field, so a loaded "dateoriginal" is written back as
// "datetimeoriginal", the first one in the table.
std::string TConfig::DateFieldToStr(TImageDateField field) {
  for (const auto& name : kDateFieldNames)
    if (name.Field == field) return std::string(name.Text);
  return "datetaken";
}

// Compares exactly, so callers pass lower case: "GpsDateTime" would match nothing and give
// DateTaken.
TImageDateField TConfig::StrToDateField(std::string_view text) {
  for (const auto& name : kDateFieldNames)
    if (name.Text == text) return name.Field;
  return TImageDateField::DateTaken;
}

// Adds an entry for a name not seen before, so merely asking puts the window into the next saved
// file. Loading the settings can replace the entries, so the reference should not be kept across a
// load.
TWindowSize& TConfig::GetWindowSize(const std::string& windowName) {
  return WindowSizes.Items.try_emplace(windowName).first->second;
}

// Looks up without adding; nullptr means nothing is stored for the method. The pointer refers to
// the stored entry itself and does not survive its replacement by a load.
const json* TConfig::GetMethodDefaults(std::string_view methodId) const {
  auto it = MethodDefaults.Items.find(methodId);
  return it == MethodDefaults.Items.end() ? nullptr : &it->second;
}

void TConfig::SetMethodDefaults(const std::string& methodId, json options) {
  // Defaults describe how a new method starts; these three belong to one placed method.
  if (options.is_object()) {
    // Erasing a key that is absent does nothing, so {"active":true,"x":1} and {"x":1} are stored
    // alike.
    options.erase("active");
    options.erase("description");
    options.erase("condition");
  }
  MethodDefaults.Items[methodId] = std::move(options);
}

void TConfig::LoadStringList(const json* array, TConfigStringList& list) {
  // Cleared before the check, so a null pointer or a value that is not an array leaves the list
  // empty.
  list.Clear();
  if (!array || !array->is_array()) return;
  list.Items.reserve(array->size());
  for (const json& element : *array) {
    // Non-text elements are kept as their JSON text rather than dropped.
    list.Items.push_back(element.is_string() ? element.get<std::string>()
                                             : element.dump(-1, ' ', false, json::error_handler_t::replace));
  }
}

// Every item is written as a text, so a number 5 read from the file is saved as "5".
json TConfig::SaveStringList(const TConfigStringList& list) {
  json array = json::array();
  for (const std::string& text : list.Items) array.push_back(text);
  return array;
}

int32_t TConfig::GetSettingsLocation() const {
  // Cheap to repeat: the file itself is read once and Load copies from the cache. It also picks up
  // a location saved through another instance.
  globalSettings_->Load();
  return globalSettings_->Location;
}

// If the write throws, the location held here is unchanged. A data folder that is already computed
// stays in use until ForgetDataFolder is called or the process restarts.
void TConfig::SetSettingsLocation(int32_t location) {
  TGlobalSettings::SaveLocation(location);
  globalSettings_->Load();
}

// The location is stored beside the program, so this needs a "globalsettings" file that already
// exists and a program folder that does not count as installed.
bool TConfig::CanChangeSettingsLocation() const {
  return EntryKindOf(GetAppPath(apGlobalSettings)) != TEntryKind::None && !IsInstalledInProgramFiles();
}

// The vant:: is essential: without it the name would find this member function, which would call
// itself forever.
bool TConfig::IsContextMenuRegistered() const { return vant::IsContextMenuRegistered(); }
bool TConfig::IsFileAssociated() const { return vant::IsFileAssociated(); }
void TConfig::SetContextMenuElevated(bool doRegister) { vant::SetContextMenuRegistration(doRegister); }
void TConfig::SetFileAssociationElevated(bool add) { vant::SetFileAssociation(add); }

bool IsInstalledInProgramFiles() {
  std::string folder = GetAppPath(apProgramFolder);
  std::string folderFolded = utf8::Fold(folder);
  for (const char* name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
    const char* value = std::getenv(name);
    // The test for an empty value is needed because every path starts with an empty text. Both
    // sides are folded, so case does not matter.
    if (value && *value && folderFolded.starts_with(utf8::Fold(value))) return true;
  }
  // Otherwise a program folder this user cannot write to counts as installed.
  return ::access(folder.c_str(), W_OK) != 0;
}

namespace {
// Defined last: its constructor walks the tables above.
TConfig processConfig;
}  // namespace

// A read-only name for the same object that MutableConfig returns, so changes made there show here
// at once. Static initialisers in other source files must not read it, since the object may not be
// constructed yet.
const TConfig& Config = processConfig;

TConfig& MutableConfig() { return processConfig; }

// Assigns into the existing object, so references to it stay valid. Unlike SetDefaults, it also
// renews the TKeep members and forgets the values read from the file. The file itself is not
// touched.
void ResetConfig() { processConfig = TConfig(); }

}  // namespace vant
