// AddHelper: the logic of "vantrel-add", the small program the file managers'
// "Add to Vantrel" entries call with the selected names.
//
// It hands the names to the running main window over the window's per-user socket
// (the format is in CopyData.h) and waits a bounded time for the window's one-byte
// answer. Names never travel over a socket that is not beyond doubt the user's own
// (the socket, or a folder on the way to it, belongs to someone else, or others may
// write in or enter the folder). Whenever they cannot travel over such a socket (no
// window listens, or the socket is not private) the desktop program beside the helper
// is started with the names as its arguments: a window started empty could not be
// handed them when its own socket cannot be made, and the names would be lost. Names
// that cannot travel in either way (holding a CR or LF, or not valid UTF-8) are
// refused with a message instead of being split; the others are handed over. Relative
// names are taken against the helper's current folder.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vant {

// The folder of the window's socket: "$XDG_RUNTIME_DIR/vantrel/" when that variable
// holds an absolute path, else "<temporary folder>/vantrel-<uid>/vantrel/". No
// trailing "/".
std::string NameSocketFolder();
// NameSocketFolder() + "/TVantMain".
std::string NameSocketPath();

// Makes NameSocketFolder() the user's private folder: each folder this program owns on
// the way (without XDG_RUNTIME_DIR also "vantrel-<uid>" in the shared temporary
// folder) is created with mode 0700, and one found there is taken only when it is a
// real folder (no link) owned by the user, its mode then narrowed to 0700. Returns ""
// when the folder is private, else why not, naming the folder.
std::string MakeNameSocketFolder();

// The sending side of the hand-over: hands `names` (absolute, none holding CR, LF or
// NUL) to the window listening on the user's socket and waits up to `replyTimeout`
// for its answer. Connects only when the socket folder is private (above), the socket
// is owned by the user, and the process answering on it runs as the user. Returns
// Taken once the window has answered. Names are sent to nobody else: NotPrivate when a
// folder on the way that is there, or the socket, fails those checks (also when a
// folder further on is missing: a window could not make its socket there; nothing was
// sent), NoWindow when no socket is there or nobody listens on it, NoAnswer when the
// window took no bytes or gave no answer in time.
enum class THandOver { Taken, NoWindow, NotPrivate, NoAnswer };
// Why `name` cannot be handed over (the message's lines and text are UTF-8 without
// line breaks), or nothing when it can.
std::optional<std::string> HandOverRefusal(const std::string& name);
THandOver HandNamesToWindow(const std::vector<std::string>& names,
                            std::chrono::milliseconds replyTimeout = std::chrono::seconds(10));

// A display to show windows on is named in the environment.
bool HasDisplay();

// What vantrel-add --help prints.
extern const char kAddHelperUsage[];

struct TAddHelperOptions {
  std::string Program;  // the desktop program started with the names when no window takes them
  // How long the started program is watched: one that ends with a failure meanwhile
  // (no display it can open, a missing library) opened no window. One still running
  // then, or that ended well (it handed the names to a window), took the names.
  std::chrono::milliseconds StartWatch{2000};
  // How long the window may take to answer once the names were sent.
  std::chrono::milliseconds ReplyTimeout{10000};
};

struct TAddHelperResult {
  int ExitCode = 0;     // 0 all handed over; 1 something failed or was refused; 2 no names
  std::string Message;  // for the user; empty when there is nothing to say
};

TAddHelperResult RunAddHelper(const std::vector<std::string>& names, const std::string& currentFolder,
                              const TAddHelperOptions& options);

}  // namespace vant
