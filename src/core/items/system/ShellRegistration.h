// ShellRegistration: how the desktop knows this program — ".vant" method-list files
// open with it, and the file managers offer "Add to Vantrel" for files and folders.
//
// Everything is per user and lives in the freedesktop places (no rights needed; the
// system-wide copies belong to the install rules):
//   association   <data>/mime/packages/vantrel.xml          the "application/x-vantrel" type for *.vant
//                 <data>/applications/vantrel-file.desktop  opens such files with the program
//                 <config>/mimeapps.list                    one line: the type's default application
//   context menu  <data>/kio/servicemenus/vantrel-add.desktop    Dolphin (executable)
//                 <data>/nemo/actions/vantrel-add.nemo_action    Nemo
//                 <data>/nautilus/scripts/Add to Vantrel         Nautilus (executable script)
//                 <config>/Thunar/uca.xml                        Thunar: one <action>, the others kept
// The context-menu entries call the helper installed beside the program, which hands
// the names to the running window (gui/core/AddHelper.h).
//
// We only ever remove or replace what we wrote: our files carry a marker line, and a
// file of that name without it is left alone (registering then fails and says so). In
// mimeapps.list and uca.xml only our line and our action are touched. The checks
// compare with exactly what registering would write now, so a program that moved
// (another path) reads as not registered.
#pragma once

#include <string>
#include <string_view>

namespace vant {

// Where the files go and what they call.
struct TDesktopPlaces {
  std::string DataHome;    // $XDG_DATA_HOME (absolute) else ~/.local/share/; trailing "/"
  std::string ConfigHome;  // $XDG_CONFIG_HOME (absolute) else ~/.config/; trailing "/"
  std::string Program;     // the desktop program
  std::string Helper;      // the helper the context-menu entries start
  std::string Icon;        // an icon file, or an icon name of the theme
  // Run update-mime-database and update-desktop-database after a change, when found.
  bool RefreshCaches = true;

  // This user's places and the program folder's "Vantrel" and "vantrel-add".
  static TDesktopPlaces ForThisProgram();
};

// The MIME type and desktop-file name of method-list files.
inline constexpr std::string_view kVantMimeType = "application/x-vantrel";
inline constexpr std::string_view kVantDesktopId = "vantrel-file.desktop";

// One argument of a desktop entry's Exec key: quoted when it holds a reserved
// character, with the quoting escapes and then the string escapes applied, "%" as "%%".
std::string DesktopExecArgument(std::string_view argument);
// The program word of an Exec key: DesktopExecArgument, started through "env" when the
// path holds "%" (desktops that look the program up before expanding "%%" find it so).
std::string DesktopExecProgram(std::string_view program);
// One word for a POSIX shell: single-quoted, "'" written as '\''.
std::string ShellWord(std::string_view argument);

bool IsContextMenuRegistered(const TDesktopPlaces& places);
bool IsFileAssociated(const TDesktopPlaces& places);
// Throw EVantError (naming the path) when a file cannot be written or removed, or
// when a file of one of our names exists that we did not write. With RefreshCaches,
// removing the association rebuilds the user's MIME database after our type's file is
// gone and throws when the database still gives ".vant" files our type.
void SetContextMenuRegistration(const TDesktopPlaces& places, bool doRegister);
void SetFileAssociation(const TDesktopPlaces& places, bool add);

// The same for TDesktopPlaces::ForThisProgram().
bool IsContextMenuRegistered();
bool IsFileAssociated();
void SetContextMenuRegistration(bool doRegister);
void SetFileAssociation(bool add);

}  // namespace vant
