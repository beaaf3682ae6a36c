// FolderLookup: looking entries up relative to an open descriptor of their folder.
//
// A call by absolute path makes the kernel walk every component of the path again,
// and in a pass that looks up thousands of entries of a few folders (loading a
// scanned folder, checking every source and target before a run) that walk costs
// more than the look-up itself. While a TFolderLookupScope is alive on a thread, the
// entry look-ups of the platform layer (GetFileInfo, and Stat of the real file
// system) open the folder of the path once (O_PATH) and look up the bare name
// relative to it, keeping the last folder open for the next call.
//
// A descriptor stays with its folder when that folder is renamed; a path does not. A
// scope may therefore only span a pass in which this program renames, removes and
// creates nothing. What another process does meanwhile is the same race either way:
// the file operations themselves go by path and never replace an entry. Whatever
// cannot take the short way (no folder part, a name "." or "..", a path near PATH_MAX,
// a folder that cannot be opened) is looked up by its whole path as before, so every
// answer is the one the whole path gives.
#pragma once

#include <string>

namespace vant {

class TFolderLookupScope {
 public:
  TFolderLookupScope();
  // Closes the folder it holds; an enclosing scope takes over again.
  ~TFolderLookupScope();
  TFolderLookupScope(const TFolderLookupScope&) = delete;
  TFolderLookupScope& operator=(const TFolderLookupScope&) = delete;

 private:
  friend struct TLookupPath;
  TFolderLookupScope* previous_;
  std::string folder_;  // the folder fd_ was opened for, with its trailing "/"
  int fd_ = -1;
};

// How a platform call names `path`: relative to an open folder (Dir, the bare Name)
// inside a scope where that is possible, else AT_FDCWD and the whole path.
// REQUIRES: `path` outlives the value (Name points into it).
struct TLookupPath {
  explicit TLookupPath(const std::string& path);
  int Dir;
  const char* Name;
};

}  // namespace vant
