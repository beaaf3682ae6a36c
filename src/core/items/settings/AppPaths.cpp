#include "core/items/settings/AppPaths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#ifndef VANT_SHARE_DIR
#define VANT_SHARE_DIR "/usr/local/share/vantrel/"
#endif

namespace vant {

namespace {

std::optional<std::string>& ProgramFolderCache() {
  static std::optional<std::string> folder;
  return folder;
}

std::string& DataFolderCache() {
  static std::string folder;
  return folder;
}

// "globalsettings" as read once per process: the data folder and the settings both
// take the location from here (the file is read again only after ForgetDataFolder).
struct TStoredLocation {
  bool Read = false;
  int32_t Location = 0;
  std::string Warning;
};

TStoredLocation& LocationCache() {
  static TStoredLocation cache;
  return cache;
}

const TStoredLocation& StoredLocation() {
  TStoredLocation& cache = LocationCache();
  if (!cache.Read) {
    const std::string path = GetAppPath(apGlobalSettings);
    bool invalid = false;
    cache.Location = TIniFile::Load(path).ReadInt32("globalsettings", "location", 0, &invalid);
    cache.Warning = invalid ? "Setting \"location\" in " + path + " ignored: it must be a whole number within 32 bits"
                            : std::string();
    cache.Read = true;
  }
  return cache;
}

const std::string& ProgramDir() {
  auto& cache = ProgramFolderCache();
  if (!cache) cache = ProgramFolder();
  return *cache;
}

bool Exists(const std::string& path) { return EntryKindOf(path) != TEntryKind::None; }

// Read-only resources beside the program in a build or portable layout, else in
// the installed shared-data folder.
std::string ResourcePath(const std::string& name) {
  std::string local = ProgramDir() + name;
  if (Exists(local)) return local;
  std::string shared = std::string(VANT_SHARE_DIR) + name;
  if (Exists(shared)) return shared;
  return local;
}

}  // namespace

std::string GetUserDataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return IncludeTrailingSlash(xdg);
  const char* home = std::getenv("HOME");
  std::string h;
  if (home && home[0] == '/') {
    h = home;
  } else if (struct passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    h = pw->pw_dir;
  } else {
    h = TempFolder();
  }
  return IncludeTrailingSlash(h) + ".local/share/";
}

void TGlobalSettings::Load() {
  const TStoredLocation& stored = StoredLocation();
  Location = stored.Location;
  Warning = stored.Warning;
}

void TGlobalSettings::SaveLocation(int32_t location) {
  std::string path = GetAppPath(apGlobalSettings);
  TIniFile ini = TIniFile::Load(path);
  ini.WriteInteger("globalsettings", "location", location);
  ini.Save(path);
  LocationCache() = TStoredLocation{true, location, {}};
}

std::string GetDataFolderForLocation(int location) {
  if (location == 1) return ProgramDir() + "VtrData/";
  return GetUserDataHome() + "Brisquel/Vantrel 4/Data/";
}

std::string GetDataFolder() {
  std::string& cache = DataFolderCache();
  if (cache.empty()) {
    cache = GetDataFolderForLocation(StoredLocation().Location);
    // A folder that cannot be created shows up later as a clear error on the
    // first file written into it.
    ForceDirectories(cache);
  }
  return cache;
}

void ForgetDataFolder() {
  DataFolderCache().clear();
  LocationCache() = TStoredLocation{};
}

void SetProgramFolderForTesting(const std::string& folder) {
  ProgramFolderCache() = IncludeTrailingSlash(folder);
  ForgetDataFolder();
}

std::string GetAppPath(int kind) {
  switch (kind) {
    case apDataFolder: return GetDataFolder();
    case apUndoLists: return GetDataFolder() + "UndoLists/";
    case apLang: return IncludeTrailingSlash(ResourcePath("Lang"));
    case apGlobalSettings: return ProgramDir() + "globalsettings";
    case apBatchMethods:
      // A user's presets belong with the user's data; only a portable installation
      // keeps them beside the program (a writable program folder is no such sign).
      if (StoredLocation().Location == 1) return ProgramDir() + "BatchMethods/";
      return GetDataFolder() + "BatchMethods/";
    case apMethodsVant: return GetDataFolder() + "methods.vant";
    case apUpdate: return GetDataFolder() + "update";
    case apWriteable: return ResourcePath("writeable.txt");
    case apWtst: return GetDataFolder() + "wtst";
    case apProgramFolder: return ProgramDir();
    case apTempFolder: return TempFolder();
    case apConfigJson: return GetDataFolder() + "config.json";
    default: throw EVantError("Unknown file type");
  }
}

}  // namespace vant
