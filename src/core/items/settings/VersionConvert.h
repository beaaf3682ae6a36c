// VersionConvert: taking over the settings, method list and saved patterns of
// version 3 at the first start of this version.
//
// Version 3 kept its files in its own data folder: "Data/" beside the program when
// its "globalsettings.ini" says location 1, else "Brisquel/Vantrel 3/Data/" in the
// per-user data base (the folder that also holds this version's data). Its INI files
// may be UTF-16 with or without a byte-order mark, UTF-8 or Windows-1252; they are
// decoded by the INI codec. The import only ever adds files that do not exist yet:
// it never replaces "methods.vant" or "config.json".
//
// Only the desktop program offers the import. Main thread only.
#pragma once

#include <string>

namespace vant {

// Keys of TVersionConvert::OldDataPath.
enum TOldDataKind : int {
  odUndoLists = 1,       // old data folder + "UndoLists/"
  odGlobalSettings = 3,  // program folder + "globalsettings.ini"
  odMethods = 5,         // old data folder + "methods.ini" (legacy method-list form)
  odSettings = 13,       // old data folder + "settings.ini"
  odPatterns = 14,       // old data folder + "paternlist.dat" (one pattern per line)
};

class TVersionConvert {
 public:
  // True when version-3 settings exist and nothing of this version's configuration
  // does yet: "config.json" is missing from the data folder, the old "settings.ini"
  // exists and its "ver" lies strictly between 3879999 and 4000000. `version` is then
  // the old version as "3.94", else empty.
  static bool OldVersionAvailable(std::string& version);

  // Imports what is missing, in this order: the saved patterns (only into an empty
  // pattern list), the method list (copied to "methods.vant" only when that does not
  // exist; a failed copy leaves it absent), the settings (only when "config.json" does
  // not exist). Missing or unreadable old files skip their step. Errors of writing
  // "config.json" propagate (EFileError).
  static void ConvertAll();

  // Copies the old settings into `Config` (each with its fixed default when absent)
  // and saves it. Throws EFileError when "config.json" cannot be written.
  static void ConvertSettings();

  // The old file or folder of `key`. Throws EVantError("FileIndex key not supported")
  // for other keys.
  static std::string OldDataPath(int key);
  // The old data folder for the location stored in the old "globalsettings.ini"
  // (computed once and kept; never created).
  static std::string OldDataFolder();
  // The old data folder of a location value (1 portable, anything else per-user).
  static std::string OldDataFolderForLocation(int location);

  // Tests: forgets the kept old data folder.
  static void ResetForTesting();
};

}  // namespace vant
