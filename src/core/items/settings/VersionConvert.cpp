/*
 * Brings version 3 data into the current configuration. OldDataPath turns a key into a path, using
 * a data folder that OldDataFolder works out once and keeps in a static string. ConvertAll then
 * handles patterns, method list and settings in turn, testing before each step that its target is
 * still empty or absent. ConvertSettings reads the old INI values into a JSON object with current
 * key names, passes it through LoadSettings and saves the result. OldVersionAvailable only answers
 * whether an import applies; ConvertAll does not call it.
 */
#include "core/items/settings/VersionConvert.h"

#include <sys/stat.h>

#include <cstdint>

#include <nlohmann/json.hpp>

#include "core/items/settings/AppPaths.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/text/TextUtils.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/IniFile.h"
#include "platform/TextDecode.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// With both bounds exclusive, 3880000 is the lowest version accepted and 3999999 the highest.
constexpr int64_t kFirstImportedVersion = 3879999;  // exclusive
constexpr int64_t kFirstOwnVersion = 4000000;       // exclusive
// A saved-pattern list is a few lines; anything near this size is not one.
constexpr size_t kMaxPatternFileSize = 16u << 20;

// An empty string means "not worked out yet". That is unambiguous because both results of
// OldDataFolderForLocation end in "Data/".
std::string& OldDataFolderCache() {
  static std::string folder;
  return folder;
}

TIniFile LoadOldSettings() { return TIniFile::Load(TVersionConvert::OldDataPath(odSettings)); }

// Booleans as version 3 wrote them ("1" or "0"); an absent or empty value gives the default.
bool ReadBool(const TIniFile& ini, std::string_view section, std::string_view key, bool def) {
  // Only the first character is tested for '1', so "1" and "10" are true. Other non-empty text
  // such as "0" or "yes" is false, even when the default is true.
  std::string value = ini.ReadString(section, key);
  if (value.empty()) return def;
  return value[0] == '1' || utf8::EqualsIgnoreAsciiCase(value, "true");
}

// Version 3 stored a separator with blanks at its ends in double quotes, so that
// they survive the INI file's trimming.
std::string Unquoted(std::string text) {
  // The size test keeps a lone quote, which is both first and last character, from being stripped.
  // A quoted " - " of five characters yields the three inside, and two quotes alone yield an empty
  // text.
  if (text.size() > 1 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

std::string TVersionConvert::OldDataFolderForLocation(int location) {
  // The trailing slash is required: OldDataPath appends file names directly.
  if (location == 1) return GetAppPath(apProgramFolder) + "Data/";
  return GetUserDataHome() + "Brisquel/Vantrel 3/Data/";
}

std::string TVersionConvert::OldDataFolder() {
  std::string& cache = OldDataFolderCache();
  if (cache.empty()) {
    // This key must resolve without the old data folder, since OldDataPath would otherwise call
    // back into this method without end.
    TIniFile ini = TIniFile::Load(OldDataPath(odGlobalSettings));
    cache = OldDataFolderForLocation(ini.ReadInt32("globalsettings", "location", 0));
  }
  return cache;
}

std::string TVersionConvert::OldDataPath(int key) {
  switch (key) {
    case odUndoLists: return OldDataFolder() + "UndoLists/";
    case odGlobalSettings: return GetAppPath(apProgramFolder) + "globalsettings.ini";
    case odMethods: return OldDataFolder() + "methods.ini";
    case odSettings: return OldDataFolder() + "settings.ini";
    case odPatterns: return OldDataFolder() + "paternlist.dat";
    default: throw EVantError("FileIndex key not supported");
  }
}

bool TVersionConvert::OldVersionAvailable(std::string& version) {
  // Cleared first, so that each return of false leaves the text empty.
  version.clear();
  if (EntryExists(GetAppPath(apConfigJson))) return false;
  if (!IsRegularFile(OldDataPath(odSettings))) return false;
  // A missing "ver" reads as 0 and is rejected by the range test below.
  int64_t ver = LoadOldSettings().ReadInteger("Vantrel", "ver", 0);
  if (ver <= kFirstImportedVersion || ver >= kFirstOwnVersion) return false;
  version = VersionToStr(ver);
  return true;
}

void TVersionConvert::ConvertAll() {
  const std::string patterns = OldDataPath(odPatterns);
  // Patterns come before the settings because ConvertSettings saves the whole configuration, and
  // that save also writes the patterns taken over here.
  if (Config.Patterns.Count() == 0 && IsRegularFile(patterns)) {
    try {
      // The list is assigned only after reading and decoding succeed, so a failed read leaves it
      // as it was.
      MutableConfig().Patterns.Items = StringsToArray(DecodeTextBytes(ReadFileBytes(patterns, kMaxPatternFileSize)));
    } catch (const EFileError&) {
      // Unreadable: the pattern list stays empty.
    }
  }
  const std::string methods = OldDataPath(odMethods);
  const std::string methodsVant = GetAppPath(apMethodsVant);
  if (IsRegularFile(methods) && !EntryExists(methodsVant)) {
    // The copy never replaces an entry that appears meanwhile, and removes a partial
    // copy when it fails.
    DoFileOperation(TBatchMode::Copy, methods, methodsVant);
  }
  if (IsRegularFile(OldDataPath(odSettings)) && !EntryExists(GetAppPath(apConfigJson))) ConvertSettings();
}

void TVersionConvert::ConvertSettings() {
  const TIniFile ini = LoadOldSettings();
  const std::string_view s = "Vantrel";
  auto text = [&](std::string_view key, std::string_view def) { return ini.ReadString(s, key, def); };
  auto flag = [&](std::string_view key, bool def) { return ReadBool(ini, s, key, def); };
  auto number = [&](std::string_view key, int64_t def) { return ini.ReadInteger(s, key, def); };

  // Keyed like "config.json" so the values pass through the configuration's own load
  // rules (illegal replacement character, list limit, menu vocabularies, date field).
  nlohmann::ordered_json settings = {
      {"rename.replacechar", text("ReplaceChar", "_")},
      {"main.list.grid", ReadBool(ini, "wndset-Main", "ShowGrid", false)},
      {"main.helpgettingstarted", flag("ShowHelpGettingStarted", true)},
      {"rename.incnr.zeropadding", flag("UseZeroPadding", true)},
      {"main.checkforupdates", flag("CheckForUpdatesAtStart", true)},
      {"image.datefield", utf8::LowerAscii(text("EXIFFieldForImageDate", "datetaken"))},
      {"main.methodquickadd", flag("ShowMethodButtonBar", true)},
      {"main.startbuttonleft", flag("StartButtonLeft", false)},
      {"main.skipprerenaming", flag("SkipPreRenaming", false)},
      {"main.menu.groupnames", flag("MenuGroupNames", true)},
      {"rename.incnr.skipunchecked", flag("CheckedAffectsIncNr", false)},
      {"rename.wordseparator", Unquoted(text("WordSeparator", " .,_-()[]{}!"))},
      {"rename.pairrename", flag("PairRename", true)},
      {"main.list.limit", number("FileListLimit", 25000)},
      {"script.editor.tabsize", number("ScriptEditorTabIndentSize", 2)},
      {"script.editor.scrollpasteol", flag("ScriptEditorScrollPastEOL", true)},
      {"video.dontanalyze", flag("DontAnalyzeVideo", false)},
      {"music.dontanalyze", flag("DontAnalyzeMusic", false)},
      {"image.dontanalyze", flag("DontAnalyzeImage", false)},
      {"main.dragdrop.sort", flag("DragDropSort", true)},
      {"main.menu.position", utf8::LowerAscii(text("MenuPosition", "auto"))},
      {"main.menu.sizing", utf8::LowerAscii(text("MenuSizing", "compact"))},
      {"main.menu.sizing2", utf8::LowerAscii(text("MenuSizing2", "compact"))},
  };
  // Members without an entry above, such as the patterns just imported, keep their current values.
  MutableConfig().LoadSettings(settings);
  // Once "config.json" exists, OldVersionAvailable returns false and ConvertAll skips this step.
  Config.SaveConfig();
}

void TVersionConvert::ResetForTesting() { OldDataFolderCache().clear(); }

}  // namespace vant
