/*
 * Registers the program with the user's desktop by writing small files below the data and
 * configuration homes, and takes them away again. Files that are wholly ours are rebuilt from
 * TDesktopPlaces and recognised by a marker text, while mimeapps.list and Thunar's uca.xml are
 * shared with other programs, so only our own entry in them is edited. The Is... functions build
 * the expected contents again and compare them with what is on disk, so a changed program path
 * counts as not registered. Removing the file association depends on its order: files first, then
 * the default, the cache tools, the empty folders and last the check of the MIME database.
 */
#include "core/items/system/ShellRegistration.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "core/items/settings/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/FileIO.h"
#include "platform/FileLauncher.h"
#include "platform/Paths.h"
#include "platform/WildcardMask.h"

#ifndef VANT_SHARE_DIR
// Must end with a slash, because FindIcon appends the file name directly.
#define VANT_SHARE_DIR "/usr/local/share/vantrel/"
#endif

namespace vant {

namespace {

// Every file we write holds this text on a comment line; only such files are ours
// to replace or remove.
constexpr std::string_view kMarker = "Written by Vantrel";
// Marks our action inside Thunar's file. WithoutThunarAction finds the action by this id alone, so
// after a change of the id, actions written earlier would stay behind.
constexpr std::string_view kThunarId = "vantrel-add-to-vantrel";
constexpr std::string_view kDefaultSection = "[Default Applications]";
// The files we edit are small; anything larger is not what we think it is.
constexpr size_t kMaxFileSize = 4u << 20;

// With a trailing slash, since callers append to it directly. HOME counts only when it is an
// absolute path; otherwise the user database is asked, and the temporary folder is the last
// resort.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return IncludeTrailingSlash(home);
  if (struct passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return IncludeTrailingSlash(pw->pw_dir);
  return TempFolder();
}

// The XDG rules ask programs to ignore a relative path here, so an unset, empty or relative value
// leads to ".config/" in the home folder.
std::string UserConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return IncludeTrailingSlash(xdg);
  return HomeFolder() + ".config/";
}

// The string escapes of a desktop-entry value.
std::string DesktopString(std::string_view text) {
  // One pass over the input, so backslashes added here are not escaped again: a tab becomes a
  // backslash and "t", while a backslash followed by "t" becomes two backslashes and "t".
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// Apostrophes pass through, as XML element text allows them; the quotes ShellWord puts around a
// path therefore stay readable.
std::string XmlText(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// No value means that there is no such entry, which callers treat differently from an empty file.
std::optional<std::string> ReadIfExists(const std::string& path) {
  if (!EntryExists(path)) return std::nullopt;
  return ReadFileBytes(path, kMaxFileSize);
}

bool IsOurs(const std::string& text) { return text.find(kMarker) != std::string::npos; }

// One file that is wholly ours.
struct TOwnFile {
  std::string Path;
  std::string Content;
  // Turned into mode 0755 or 0644 by WriteOwnFile.
  bool Executable = false;
};

// Replaces an earlier version of our own file without asking, but throws before touching anything
// when the file lacks the marker.
void WriteOwnFile(const TOwnFile& file) {
  if (const auto existing = ReadIfExists(file.Path); existing && !IsOurs(*existing)) {
    throw EVantError(file.Path + " exists and was not written by Vantrel; it was left as it is");
  }
  if (!ForceDirectories(ExtractFilePath(file.Path))) throw EFileError(ExtractFilePath(file.Path), errno);
  WriteFileAtomic(file.Path, file.Content);
  // Sets the mode outright, so the result does not depend on the user's umask.
  if (::chmod(file.Path.c_str(), file.Executable ? 0755 : 0644) != 0) throw EFileError(file.Path, errno);
}

// Removes each folder from `folder` upwards that is left empty, up to the data and
// configuration homes: registering created them, and unregistering should not leave
// a trail of empty folders behind (a folder that holds anything else stays).
void RemoveEmptyFolders(std::string folder, const TDesktopPlaces& p) {
  folder = ExcludeTrailingSlash(folder);
  const std::string roots[] = {ExcludeTrailingSlash(p.DataHome), ExcludeTrailingSlash(p.ConfigHome)};
  // Strictly below a root: the length test excludes the root itself, and the added "/" keeps
  // "/home/u/.config2" from passing as a folder below "/home/u/.config". The loop that follows
  // ends as soon as rmdir refuses a folder, which it does for one that is not empty.
  auto below = [&](const std::string& f) {
    return std::any_of(std::begin(roots), std::end(roots),
                       [&](const std::string& root) { return f.size() > root.size() + 1 && f.starts_with(root + "/"); });
  };
  while (below(folder) && ::rmdir(folder.c_str()) == 0) folder = ExcludeTrailingSlash(ExtractFilePath(folder));
}

// Removes `path`, then the folders above it left empty.
void RemoveFileAndEmptyFolders(const std::string& path, const TDesktopPlaces& p) {
  // A file that is already gone counts as removed, so unregistering twice is no error.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw EFileError(path, errno);
  RemoveEmptyFolders(ExtractFilePath(path), p);
}

// Removes `path` when we wrote it, with the folders left empty unless `keepFolders`
// (a desktop tool still has to read them).
void RemoveOwnFile(const std::string& path, const TDesktopPlaces& p, bool keepFolders = false) {
  // Unlike WriteOwnFile this does not throw for a file without our marker; it simply leaves it
  // there.
  const auto existing = ReadIfExists(path);
  if (!existing || !IsOurs(*existing)) return;
  if (keepFolders) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw EFileError(path, errno);
  } else {
    RemoveFileAndEmptyFolders(path, p);
  }
}

// Compares the whole contents byte for byte, so a file written for another program path or with
// other wording does not match. A missing file does not match either.
bool HasContent(const std::string& path, const std::string& content) {
  const auto existing = ReadIfExists(path);
  return existing && *existing == content;
}

// ---- file association ----

TOwnFile MimePackage(const TDesktopPlaces& p) {
  // The marker comment stands second because an XML declaration must be the very first thing in
  // its document.
  return {p.DataHome + "mime/packages/vantrel.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<!-- " + std::string(kMarker) + ": the type of method-list files. -->\n"
          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
          "  <mime-type type=\"" + std::string(kVantMimeType) + "\">\n"
          "    <comment>Vantrel file</comment>\n"
          "    <sub-class-of type=\"text/plain\"/>\n"
          "    <glob pattern=\"*.vant\"/>\n"
          "  </mime-type>\n"
          "</mime-info>\n"};
}

// NoDisplay keeps the entry out of the application menus while it can still open files. The
// program path needs the Exec rules of DesktopExecProgram, whereas the icon is a plain string
// value and gets only the string escapes.
TOwnFile FileDesktopEntry(const TDesktopPlaces& p) {
  return {p.DataHome + "applications/" + std::string(kVantDesktopId),
          "# " + std::string(kMarker) + ": opens method-list files.\n"
          "[Desktop Entry]\n"
          "Type=Application\n"
          "Name=Vantrel\n"
          "Comment=Vantrel file\n"
          "Exec=" + DesktopExecProgram(p.Program) + " %F\n"
          "Icon=" + DesktopString(p.Icon) + "\n"
          "MimeType=" + std::string(kVantMimeType) + ";\n"
          "NoDisplay=true\n"
          "StartupWMClass=Vantrel\n"
          "Terminal=false\n"};
}

std::string MimeAppsPath(const TDesktopPlaces& p) { return p.ConfigHome + "mimeapps.list"; }

// A newline at the end of the text adds no empty last line: "a\n" gives one line, "a\n\nb" gives
// three. JoinLines ends each line with a newline, so a text that lacked the last one gains it.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

bool IsSectionHeader(const std::string& line) { return !line.empty() && line[0] == '['; }

// The index of our type's line in the default section, or npos.
size_t FindDefaultLine(const std::vector<std::string>& lines, size_t header) {
  // With the "=" in the key, a longer type name that merely begins with ours does not match.
  const std::string key = std::string(kVantMimeType) + "=";
  for (size_t i = header + 1; i < lines.size() && !IsSectionHeader(lines[i]); ++i) {
    if (lines[i].compare(0, key.size(), key) == 0) return i;
  }
  return std::string::npos;
}

size_t FindHeader(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == kDefaultSection) return i;
  }
  return std::string::npos;
}

// The desktop files named by the value of one "type=a.desktop;b.desktop;" line: a
// ";" list without empty pieces, as a list of masks is.
std::vector<std::string> DesktopIds(std::string_view value) { return SplitMasks(value); }

// No value when the file, the section, the line or a name on the line is missing. Several names
// stand in order of preference, so the first is the default.
std::optional<std::string> DefaultApplication(const TDesktopPlaces& p) {
  const auto text = ReadIfExists(MimeAppsPath(p));
  if (!text) return std::nullopt;
  const std::vector<std::string> lines = SplitLines(*text);
  const size_t header = FindHeader(lines);
  if (header == std::string::npos) return std::nullopt;
  const size_t line = FindDefaultLine(lines, header);
  if (line == std::string::npos) return std::nullopt;
  // The extra 1 skips the "=" after the type; FindDefaultLine has made sure that it is there.
  const std::vector<std::string> ids = DesktopIds(std::string_view(lines[line]).substr(kVantMimeType.size() + 1));
  if (ids.empty()) return std::nullopt;
  return ids.front();
}

// Edits the file as a list of lines and leaves other sections and types in place. Adding creates
// what is missing, down to the file itself; removing undoes that as far as nothing else uses it.
void SetDefaultApplication(const TDesktopPlaces& p, bool add) {
  const std::string path = MimeAppsPath(p);
  const auto text = ReadIfExists(path);
  if (!text && !add) return;
  std::vector<std::string> lines = text ? SplitLines(*text) : std::vector<std::string>{};
  const std::string ourLine = std::string(kVantMimeType) + "=" + std::string(kVantDesktopId) + ";";
  size_t header = FindHeader(lines);
  if (add) {
    if (header == std::string::npos) {
      // The blank line sets the new section off from what precedes it; a new file starts with the
      // header directly. The removal below takes this blank line away again.
      if (!lines.empty()) lines.emplace_back();
      lines.emplace_back(kDefaultSection);
      lines.push_back(ourLine);
    } else if (const size_t line = FindDefaultLine(lines, header); line != std::string::npos) {
      // The whole list on the line gives way to our entry, so removing ours later does not bring
      // back the names that stood there.
      lines[line] = ourLine;
    } else {
      // Directly after the header, the one place sure to be in this section whatever follows.
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(header) + 1, ourLine);
    }
  } else {
    if (header == std::string::npos) return;
    const size_t line = FindDefaultLine(lines, header);
    if (line == std::string::npos) return;
    // Only our desktop file leaves the line; a default the user chose stays.
    std::vector<std::string> ids = DesktopIds(std::string_view(lines[line]).substr(kVantMimeType.size() + 1));
    std::erase(ids, std::string(kVantDesktopId));
    // With "a.desktop;" left beside ours, the line is written again with that name alone and the
    // section stays.
    if (!ids.empty()) {
      std::string value;
      for (const std::string& id : ids) value += id + ";";
      lines[line] = std::string(kVantMimeType) + "=" + value;
    } else {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(line));
      // A section left empty goes, with the blank line before it when it ended the file.
      size_t next = header + 1;
      while (next < lines.size() && lines[next].empty()) ++next;
      // A comment or another type's line is not blank, so it keeps the section. For the lines
      // "[X]", "a=b", "", header, ours: header is 3, and once our line is erased next is 4, the
      // end. The header goes, then the blank line at 2, which leaves the file as it was before
      // adding.
      if (next == lines.size() || IsSectionHeader(lines[next])) {
        const bool atEnd = next == lines.size();
        // In front of another section only the header goes; the blank lines after it then separate
        // the neighbours.
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
                    lines.begin() + static_cast<std::ptrdiff_t>(atEnd ? next : header + 1));
        if (atEnd && header > 0 && lines[header - 1].empty()) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header - 1));
      }
    }
  }
  const std::string updated = JoinLines(lines);
  // Nothing but white space is left, so the file goes too. This cannot happen when adding, as our
  // line is then present.
  if (updated.find_first_not_of(" \t\n") == std::string::npos) {
    RemoveFileAndEmptyFolders(path, p);
    return;
  }
  // An unchanged file is not rewritten.
  if (text && updated == *text) return;
  if (!ForceDirectories(p.ConfigHome)) throw EFileError(p.ConfigHome, errno);
  WriteFileAtomic(path, updated);
}

// Tells the desktop's caches about the change, when their tools are installed.
// Returns update-mime-database's outcome (not Started when it was not run).
TProcessResult RefreshDesktopCaches(const TDesktopPlaces& p) {
  // Applies to each tool separately, so that a hanging tool cannot hold up the caller without end.
  constexpr std::chrono::seconds kToolTimeout(20);
  TProcessResult mime;
  if (!p.RefreshCaches) return mime;
  if (const std::string folder = p.DataHome + "mime"; EntryExists(folder)) {
    // Only this tool's outcome is kept, because CheckTypeRemoved needs it to explain a type that
    // stayed; that of the second tool is not looked at.
    TFileLauncher::RunCommandTimeout("update-mime-database", {folder}, kToolTimeout, true, &mime);
  }
  if (const std::string folder = p.DataHome + "applications"; EntryExists(folder)) {
    TFileLauncher::RunCommandTimeout("update-desktop-database", {folder}, kToolTimeout, true);
  }
  return mime;
}

// After the association was removed: the user's MIME database must no longer know
// our type, or ".vant" files keep a type nothing opens. Throws EVantError naming the
// database and what the tool said when it still does.
void CheckTypeRemoved(const TDesktopPlaces& p, const TProcessResult& refresh) {
  // update-mime-database generates this file from the packages, with lines such as
  // "50:type:*.ext". That is why the type is searched for with a ":" behind it. Without the file
  // there is nothing left to complain about.
  const std::string globs = p.DataHome + "mime/globs2";
  const auto text = ReadIfExists(globs);
  if (!text || text->find(std::string(kVantMimeType) + ":") == std::string::npos) return;
  std::string why;
  if (!refresh.Started) {
    why = "update-mime-database could not be run";
  } else {
    why = "update-mime-database failed";
    if (!refresh.ErrorOutput.empty()) why += ": " + refresh.ErrorOutput;
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
  }
  throw EVantError(globs + " still gives .vant files the type " + std::string(kVantMimeType) + " (" + why + ")");
}

// ---- context menu ----

constexpr std::string_view kCaption = "Add to Vantrel";
constexpr std::string_view kHelpText = "Add selected items to Vantrel";

// One file for each file manager that reads whole files of its own; Thunar keeps its actions in
// one shared file and is handled by SetThunarAction. SetContextMenuRegistration and
// IsContextMenuRegistered both use this list, so what is written is also what is checked.
std::vector<TOwnFile> ContextMenuFiles(const TDesktopPlaces& p) {
  const std::string marker = std::string(kMarker);
  const std::string caption(kCaption);
  const std::string exec = DesktopExecProgram(p.Helper) + " %F";
  // Nautilus shows a script under its file name, hence the caption as the name of the last file.
  // Its marker comes after "#!/bin/sh", which must be the first line, and the helper path is
  // quoted for the shell instead of by the desktop-entry rules.
  return {
      {p.DataHome + "kio/servicemenus/vantrel-add.desktop",
       "# " + marker + ": \"" + caption + "\" in Dolphin.\n"
       "[Desktop Entry]\n"
       "Type=Service\n"
       "MimeType=all/all;\n"
       "Actions=addToVantrel;\n"
       "X-KDE-ServiceTypes=KonqPopupMenu/Plugin\n"
       "X-KDE-Priority=TopLevel\n"
       "\n"
       "[Desktop Action addToVantrel]\n"
       "Name=" + caption + "\n"
       "Icon=" + DesktopString(p.Icon) + "\n"
       "Exec=" + exec + "\n",
       true},
      {p.DataHome + "nemo/actions/vantrel-add.nemo_action",
       "# " + marker + ": \"" + caption + "\" in Nemo.\n"
       "[Nemo Action]\n"
       "Name=" + caption + "\n"
       "Comment=" + std::string(kHelpText) + "\n"
       "Exec=" + exec + "\n"
       "Selection=NotNone\n"
       "Extensions=any;\n",
       false},
      {p.DataHome + "nautilus/scripts/" + caption,
       "#!/bin/sh\n"
       "# " + marker + ": \"" + caption + "\" in the scripts menu of Nautilus.\n"
       "exec " + ShellWord(p.Helper) + " \"$@\"\n",
       true},
  };
}

std::string ThunarPath(const TDesktopPlaces& p) { return p.ConfigHome + "Thunar/uca.xml"; }

// The command is quoted for the shell first and then escaped for XML, the reverse of the order in
// which it is read. HasThunarAction looks for exactly this text, so changing any part of it makes
// existing registrations count as missing until they are written again.
std::string ThunarAction(const TDesktopPlaces& p) {
  return "<action>\n"
         "\t<icon>" + XmlText(p.Icon) + "</icon>\n"
         "\t<name>" + std::string(kCaption) + "</name>\n"
         "\t<submenu></submenu>\n"
         "\t<unique-id>" + std::string(kThunarId) + "</unique-id>\n"
         "\t<command>" + XmlText(ShellWord(p.Helper)) + " %F</command>\n"
         "\t<description>" + std::string(kHelpText) + "</description>\n"
         "\t<range></range>\n"
         "\t<patterns>*</patterns>\n"
         "\t<directories/>\n"
         "\t<audio-files/>\n"
         "\t<image-files/>\n"
         "\t<other-files/>\n"
         "\t<text-files/>\n"
         "\t<video-files/>\n"
         "</action>\n";
}

// The start of a new file, and also the measure for removal: a file equal to this after our action
// is gone holds nothing else and can be deleted.
constexpr std::string_view kThunarSkeleton =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<actions>\n"
    "</actions>\n";

// `text` without our action (from the start of its line to the end of its line).
std::string WithoutThunarAction(std::string text) {
  const std::string id = "<unique-id>" + std::string(kThunarId) + "</unique-id>";
  // Repeats until no copy of the id is left. Each round erases the id it found, so the search can
  // start from the beginning again.
  for (size_t at = text.find(id); at != std::string::npos; at = text.find(id)) {
    // Searches backwards from the id for the nearest opening tag, so that actions listed before
    // ours are not touched.
    const size_t open = text.rfind("<action>", at);
    const size_t close = text.find("</action>", at);
    // Without both tags the extent of the action is unknown, so the text stays as it is.
    if (open == std::string::npos || close == std::string::npos) break;
    const size_t lineStart = text.rfind('\n', open);
    const size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
    size_t to = close + std::string_view("</action>").size();
    // Takes the newline as well, or each removal would leave an empty line behind.
    if (to < text.size() && text[to] == '\n') ++to;
    text.erase(from, to - from);
  }
  return text;
}

void SetThunarAction(const TDesktopPlaces& p, bool add) {
  const std::string path = ThunarPath(p);
  const auto existing = ReadIfExists(path);
  if (!existing && !add) return;
  // Our old action is taken out in both cases. Adding therefore replaces it and moves it to the
  // end of the list instead of making a second one.
  std::string text = WithoutThunarAction(existing ? *existing : std::string(kThunarSkeleton));
  if (add) {
    // The last closing tag ends the list, so the new action becomes the last one. When there is
    // none, the exception comes before anything is written.
    const size_t end = text.rfind("</actions>");
    if (end == std::string::npos) throw EVantError(path + " holds no list of actions; it was left as it is");
    text.insert(end, ThunarAction(p));
  } else if (text == kThunarSkeleton) {
    RemoveFileAndEmptyFolders(path, p);
    return;
  }
  // Nothing is written when the text came out the same, as when removing an action that was not
  // there.
  if (existing && text == *existing) return;
  if (!ForceDirectories(ExtractFilePath(path))) throw EFileError(ExtractFilePath(path), errno);
  WriteFileAtomic(path, text);
}

bool HasThunarAction(const TDesktopPlaces& p) {
  const auto text = ReadIfExists(ThunarPath(p));
  return text && text->find(ThunarAction(p)) != std::string::npos;
}

// A bare name without a folder is looked up by the desktop in its icon theme, so the last result
// can still show an icon when neither file exists.
std::string FindIcon() {
  for (const std::string& candidate :
       {GetAppPath(apProgramFolder) + "vantrel.svg", std::string(VANT_SHARE_DIR) + "vantrel.svg"}) {
    if (IsRegularFile(candidate)) return candidate;
  }
  return "vantrel";
}

}  // namespace

// The paths follow the folder the program runs from. After the program is moved, the Is...
// functions therefore return false until it is registered again.
TDesktopPlaces TDesktopPlaces::ForThisProgram() {
  TDesktopPlaces places;
  places.DataHome = GetUserDataHome();
  places.ConfigHome = UserConfigHome();
  places.Program = GetAppPath(apProgramFolder) + "Vantrel";
  places.Helper = GetAppPath(apProgramFolder) + "vantrel-add";
  places.Icon = FindIcon();
  return places;
}

// Applies the layers in the reverse order of reading: quotes first, then the string escapes, then
// "%" doubled, because a single one starts a field code. For example a $b is quoted as "a \$b",
// and the string escapes then double the backslash: "a \\$b". The text 50% needs no quotes and
// becomes 50%%.
std::string DesktopExecArgument(std::string_view argument) {
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string quoted;
  if (argument.find_first_of(kReserved) == std::string_view::npos) {
    quoted = argument;
  } else {
    quoted = "\"";
    for (char c : argument) {
      // These four keep a special meaning inside double quotes; the other reserved characters are
      // covered by the quotes alone.
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted += '"';
  }
  std::string out;
  for (char c : DesktopString(quoted)) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

std::string DesktopExecProgram(std::string_view program) {
  // GLib looks for the program named first before it expands "%%", so a program path
  // holding "%" would not be found and the whole entry would be dropped; started
  // through env, the path is an argument, which is expanded.
  if (program.find('%') != std::string_view::npos) return "env " + DesktopExecArgument(program);
  return DesktopExecArgument(program);
}

// Within single quotes the shell takes each character literally, so only the single quote needs
// care: it closes the word, adds an escaped quote and opens the word again. The text it's becomes
// 'it'\''s', and an empty argument becomes '' and stays a word of its own.
std::string ShellWord(std::string_view argument) {
  std::string out = "'";
  for (char c : argument) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// True only when all the files and Thunar's action match; one that is missing or outdated is
// enough for false.
bool IsContextMenuRegistered(const TDesktopPlaces& places) {
  for (const TOwnFile& file : ContextMenuFiles(places)) {
    if (!HasContent(file.Path, file.Content)) return false;
  }
  return HasThunarAction(places);
}

// Needs the MIME type, the desktop entry and the default together. When the user picks another
// default program, this turns false although both files are still there.
bool IsFileAssociated(const TDesktopPlaces& places) {
  const TOwnFile mime = MimePackage(places);
  const TOwnFile entry = FileDesktopEntry(places);
  return HasContent(mime.Path, mime.Content) && HasContent(entry.Path, entry.Content) &&
         DefaultApplication(places) == kVantDesktopId;
}

// Works for all the file managers, installed or not. Registering again is fine, since our own
// files are overwritten and Thunar's action is replaced.
void SetContextMenuRegistration(const TDesktopPlaces& places, bool doRegister) {
  for (const TOwnFile& file : ContextMenuFiles(places)) {
    if (doRegister) {
      WriteOwnFile(file);
    } else {
      RemoveOwnFile(file.Path, places);
    }
  }
  SetThunarAction(places, doRegister);
}

void SetFileAssociation(const TDesktopPlaces& places, bool add) {
  const TOwnFile files[] = {MimePackage(places), FileDesktopEntry(places)};
  for (const TOwnFile& file : files) {
    if (add) {
      WriteOwnFile(file);
    } else {
      // The folders stay until the caches are rebuilt: update-mime-database refuses a
      // database without its "packages" folder and would keep our type in it.
      RemoveOwnFile(file.Path, places, true);
    }
  }
  SetDefaultApplication(places, add);
  // Runs after all the edits, because the tools build their caches from what the folders hold at
  // that moment.
  const TProcessResult refresh = RefreshDesktopCaches(places);
  if (add) return;
  // The tools have finished with the folders, so the empty ones can go now.
  for (const TOwnFile& file : files) RemoveEmptyFolders(ExtractFilePath(file.Path), places);
  // Comes last so that the folders are tidied even when it throws. Without a refresh the database
  // was not rebuilt, and a type still in it would say nothing about the removal.
  if (places.RefreshCaches) CheckTypeRemoved(places, refresh);
}

bool IsContextMenuRegistered() { return IsContextMenuRegistered(TDesktopPlaces::ForThisProgram()); }
bool IsFileAssociated() { return IsFileAssociated(TDesktopPlaces::ForThisProgram()); }
void SetContextMenuRegistration(bool doRegister) {
  SetContextMenuRegistration(TDesktopPlaces::ForThisProgram(), doRegister);
}
void SetFileAssociation(bool add) { SetFileAssociation(TDesktopPlaces::ForThisProgram(), add); }

}  // namespace vant
