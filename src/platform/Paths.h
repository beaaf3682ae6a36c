// Paths: lexical path helpers shared by every layer.
//
// The separator is "/". A folder path keeps its trailing "/". Every path added to
// the program becomes absolute and lexically normal ("." and ".." resolved without
// touching the disk). One extension rule holds everywhere (SplitExt): the extension
// starts at the last "." of the last component, but a leading "." does not start one
// (".bashrc" has none; ".a.jpg" has ".jpg"). std::filesystem's stem/extension differ
// from that rule and are not used for it.
#pragma once

#include <string>
#include <string_view>

namespace vant {

struct TNameExt {
  std::string Name;  // without the extension
  std::string Ext;   // with its dot, or empty
};

TNameExt SplitExt(std::string_view fileName);
// The extension SplitExt finds, as a view into `fileName`.
std::string_view ExtOf(std::string_view fileName);

std::string IncludeTrailingSlash(std::string_view path);
std::string ExcludeTrailingSlash(std::string_view path);  // "/" stays "/"
// Folder part with its trailing "/" ("" when the path has no "/").
std::string ExtractFilePath(std::string_view path);
// Last component (after the last "/").
std::string ExtractFileName(std::string_view path);
// The same as a view into `path`.
std::string_view FileNameOf(std::string_view path);

// Lexically normal form: duplicate "/" folded, "." dropped, ".." removes the
// previous component (never above the root). Keeps a trailing "/" when given.
std::string NormalizePath(std::string_view path);
// Absolute and lexically normal; a relative path is taken against `base`
// (the current folder when empty).
std::string MakeAbsolutePath(std::string_view path, std::string_view base = {});

std::string CurrentFolder();          // with trailing "/"
std::string ProgramFolder();          // folder of /proc/self/exe, trailing "/"
std::string TempFolder();             // $TMPDIR (when absolute) else "/tmp/", trailing "/"

// Creates a folder and every missing parent. Returns false (errno set) on failure.
bool ForceDirectories(const std::string& path);

}  // namespace vant
