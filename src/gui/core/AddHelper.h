// AddHelper: the logic of "vantrel-add", the small program the file managers'
// "Add to Vantrel" entries call with the selected names.
//
// It hands the names to the running main window over the window's per-user socket
// (the format is in CopyData.h) and waits for the window's one-byte answer. When no
// window listens it starts the desktop program beside it and tries again for a
// while. Names that cannot travel in that format — holding a CR or LF, or not valid
// UTF-8 — are refused with a message instead of being split; the others are handed
// over. Relative names are taken against the helper's current folder.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace vant {

// The folder of the window's socket: "$XDG_RUNTIME_DIR/vantrel/" when that variable
// holds an absolute path, else "<temporary folder>/vantrel-<uid>/vantrel/". No
// trailing "/".
std::string NameSocketFolder();
// NameSocketFolder() + "/TVantMain".
std::string NameSocketPath();

// A display to show windows on is named in the environment.
bool HasDisplay();

struct TAddHelperOptions {
  std::string Program;  // the desktop program started when no window listens
  // How often, and how far apart, the socket is tried again after the start. A
  // program starting on a busy machine may need several seconds to listen.
  int StartAttempts = 200;
  std::chrono::milliseconds AttemptInterval{50};
};

struct TAddHelperResult {
  int ExitCode = 0;     // 0 all handed over; 1 something failed or was refused; 2 no names
  std::string Message;  // for the user; empty when there is nothing to say
};

// How a hand-over to a running window went.
enum class THandOver { NoWindow, Delivered, Failed };
// Hands `names` to the window listening on NameSocketPath() and waits for its
// answer. REQUIRES: every name is absolute or a CopyData command, and can travel
// (no CR or LF, valid UTF-8).
THandOver HandNamesToWindow(const std::vector<std::string>& names);

TAddHelperResult RunAddHelper(const std::vector<std::string>& names, const std::string& currentFolder,
                              const TAddHelperOptions& options);

}  // namespace vant
