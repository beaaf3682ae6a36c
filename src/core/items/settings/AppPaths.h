// AppPaths: every file and folder the programs keep for themselves, found by kind.
//
// Most of them lie in the data folder: the per-user folder
// ($XDG_DATA_HOME, else ~/.local/share, then "Brisquel/Vantrel 4/Data/") or, when
// "globalsettings" beside the program says location 1, the portable folder
// "VtrData/" beside the program. The program folder and the data folder are computed
// once and kept; the data folder is created with its missing levels when computed.
#pragma once

#include <cstdint>
#include <string>

namespace vant {

enum TAppPathKind : int {
  apDataFolder = 0,
  apUndoLists = 1,
  apLang = 2,
  apGlobalSettings = 3,
  apBatchMethods = 4,
  apMethodsVant = 5,
  apUpdate = 6,
  apWriteable = 8,
  apWtst = 9,
  apProgramFolder = 10,
  apTempFolder = 11,
  apConfigJson = 13,
};

// The path for `kind`; folder kinds end with "/". Throws EVantError("Unknown file type")
// for any other kind. Never computes the data folder for kind 3.
std::string GetAppPath(int kind);

// The data folder for the stored location, created when missing (cached).
std::string GetDataFolder();
// The data folder a location value stands for (not created, not cached).
std::string GetDataFolderForLocation(int location);
// The base of per-user data folders, with a trailing "/": $XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share/.
std::string GetUserDataHome();
// Forgets the cached data folder and location; the next use reads "globalsettings" again.
void ForgetDataFolder();

// The data location stored in "globalsettings" (section "globalsettings", key
// "location"); a missing or unreadable file gives 0, and so does a value that is not a
// whole number within 32 bits, with a warning.
class TGlobalSettings {
 public:
  int32_t Location = 0;
  // Why the stored value was ignored; empty when it was not.
  std::string Warning;
  // The file is read once per process, shared with the data folder (and again after
  // ForgetDataFolder); a location written by SaveLocation is seen at once.
  void Load();
  void EnsureLoaded() { Load(); }
  // Writes the location into "globalsettings" (atomically). Throws EFileError on failure.
  static void SaveLocation(int32_t location);
};

// Tests run the program layout inside a temporary folder.
void SetProgramFolderForTesting(const std::string& folder);

}  // namespace vant
