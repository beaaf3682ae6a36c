#include "gui/core/AddHelper.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "gui/core/CopyData.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

bool HasEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// A connected socket, closed when it goes.
class TConnection {
 public:
  TConnection() = default;
  TConnection(const TConnection&) = delete;
  TConnection& operator=(const TConnection&) = delete;
  ~TConnection() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool Connect(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
    ::close(fd_);
    fd_ = -1;
    return false;
  }

  // The process at the other end runs as this user (the kernel's word, not the
  // socket file's, which may have been swapped since it was looked at).
  bool PeerIsUser() const {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
  }

  // Sends everything, giving up when the window takes no bytes for `timeout`.
  bool SendAll(std::string_view bytes, std::chrono::milliseconds timeout) {
    while (!bytes.empty()) {
      if (!Wait(POLLOUT, timeout)) return false;
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  // Waits up to `timeout` for the window's answer (it comes once it took the names).
  bool ReceiveReply(std::chrono::milliseconds timeout) {
    char reply = 0;
    for (;;) {
      if (!Wait(POLLIN, timeout)) return false;
      const ssize_t n = ::recv(fd_, &reply, 1, MSG_DONTWAIT);
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      return n == 1 && reply == kCopyDataReply;
    }
  }

 private:
  bool Wait(short events, std::chrono::milliseconds timeout) const {
    pollfd entry{fd_, events, 0};
    for (;;) {
      const int n = ::poll(&entry, 1, static_cast<int>(timeout.count()));
      if (n < 0 && errno == EINTR) continue;
      return n == 1;
    }
  }

  int fd_ = -1;
};

// The folders this program owns on the way to the socket, outermost first:
// XDG_RUNTIME_DIR is the user's by definition, a shared temporary folder is not.
std::vector<std::string> OwnSocketFolders() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return {NameSocketFolder()};
  const std::string parent = TempFolder() + "vantrel-" + std::to_string(::getuid());
  return {parent, parent + "/vantrel"};
}

// Why the folder open as `fd` is not the user's private folder ("" when it is).
std::string FolderFdProblem(int fd, const std::string& folder) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return folder + ": " + std::strerror(errno);
  if (st.st_uid != ::getuid()) return folder + " belongs to another user";
  if ((st.st_mode & 077) != 0) return folder + " is open to other users";
  return {};
}

// Opens `folder` itself, never a link in its place.
int OpenFolder(const std::string& folder) {
  return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

std::string OpenProblem(const std::string& folder, int error) {
  if (error == ELOOP || error == ENOTDIR) return folder + " is not a folder";
  return folder + ": " + std::strerror(error);
}

// The name as it can be shown on one line.
std::string Printable(std::string_view name) {
  std::string shown;
  for (char c : utf8::Repair(name)) {
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else {
      shown += c;
    }
  }
  return shown;
}

bool IsExecutableFile(const std::string& path) { return IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0; }

// The arguments that give a window started anew the names as the socket would: files
// first, then folders, each sorted as the window sorts the names it is handed (those
// that name nothing it drops either way), and an empty first argument when the first of
// them ends in ".vant": a first such name on a window's own command line is loaded as
// its method list, but a handed name is an item.
std::vector<std::string> StartArguments(const std::vector<std::string>& names) {
  TExistingPaths paths = SortExistingPaths(names, "/");
  std::vector<std::string> arguments;
  const std::string& first = !paths.Files.empty()     ? paths.Files.front()
                             : !paths.Folders.empty() ? paths.Folders.front()
                                                      : std::string();
  if (utf8::LowerAscii(SplitExt(ExtractFileName(first)).Ext) == ".vant") arguments.emplace_back();
  for (std::vector<std::string>* list : {&paths.Files, &paths.Folders}) {
    for (std::string& path : *list) arguments.push_back(std::move(path));
  }
  return arguments;
}

// Starts `program` with `names` (StartArguments) in a session of its own (no terminal's
// signals reach it, and it outlives the helper) and watches it for `watch`. True when
// it is still running then, or ended well meanwhile (it handed the names to a window
// that answered); false when it could not be started or ended with a failure.
bool StartWithNames(const std::string& program, const std::vector<std::string>& names,
                    std::chrono::milliseconds watch) {
  std::vector<std::string> arguments = StartArguments(names);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attributes;
  if (::posix_spawnattr_init(&attributes) != 0) return false;
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
  ::posix_spawnattr_destroy(&attributes);
  if (error != 0) return false;
  const auto end = std::chrono::steady_clock::now() + watch;
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // Reaped by someone else (children ignored by the caller): nothing more to learn.
    if (ended < 0 && errno != EINTR) return true;
    if (std::chrono::steady_clock::now() >= end) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

std::optional<std::string> HandOverRefusal(const std::string& name) {
  if (name.find_first_of("\r\n") != std::string::npos) return "it holds a line break";
  if (!utf8::IsValid(name)) return "it is not valid UTF-8";
  return std::nullopt;
}

std::string NameSocketFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return ExcludeTrailingSlash(runtime) + "/vantrel";
  return TempFolder() + "vantrel-" + std::to_string(::getuid()) + "/vantrel";
}

std::string NameSocketPath() { return NameSocketFolder() + "/TVantMain"; }

std::string MakeNameSocketFolder() {
  for (const std::string& folder : OwnSocketFolders()) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      return "cannot create " + folder + ": " + std::strerror(errno);
    }
    const int fd = OpenFolder(folder);
    if (fd < 0) return OpenProblem(folder, errno);
    std::string problem = FolderFdProblem(fd, folder);
    // A folder of the user's own that others may enter is narrowed; one of another
    // user's is refused.
    if (problem == folder + " is open to other users" && ::fchmod(fd, 0700) == 0) problem.clear();
    ::close(fd);
    if (!problem.empty()) return problem;
  }
  return {};
}

THandOver HandNamesToWindow(const std::vector<std::string>& names, std::chrono::milliseconds replyTimeout) {
  // Outermost first: a folder that is there must be private before anything further on
  // counts, also when that is missing (another user may have made the parent in a
  // shared temporary folder, where no window of ours could make its socket).
  for (const std::string& folder : OwnSocketFolders()) {
    const int fd = OpenFolder(folder);
    if (fd < 0) return errno == ENOENT ? THandOver::NoWindow : THandOver::NotPrivate;
    const bool isPrivate = FolderFdProblem(fd, folder).empty();
    ::close(fd);
    if (!isPrivate) return THandOver::NotPrivate;
  }
  const std::string path = NameSocketPath();
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return THandOver::NoWindow;
  if (!S_ISSOCK(st.st_mode) || st.st_uid != ::getuid()) return THandOver::NotPrivate;
  TConnection connection;
  if (!connection.Connect(path)) return THandOver::NoWindow;
  if (!connection.PeerIsUser()) return THandOver::NotPrivate;
  if (!connection.SendAll(BuildCopyDataRequest(names), replyTimeout) || !connection.ReceiveReply(replyTimeout)) {
    return THandOver::NoAnswer;
  }
  return THandOver::Taken;
}

bool HasDisplay() {
  return HasEnvironment("QT_QPA_PLATFORM") || HasEnvironment("DISPLAY") || HasEnvironment("WAYLAND_DISPLAY");
}

const char kAddHelperUsage[] =
    "Usage: vantrel-add NAME...\n"
    "\n"
    "Hands the files and folders NAME... to the Vantrel window of this user; when none\n"
    "is open (or its socket is not private to this user), Vantrel starts with them.\n"
    "The file managers' \"Add to Vantrel\" entries call it.\n"
    "\n"
    "  -h, --help  show this text and end\n";

TAddHelperResult RunAddHelper(const std::vector<std::string>& names, const std::string& currentFolder,
                              const TAddHelperOptions& options) {
  TAddHelperResult result;
  if (names.empty()) return {2, "Usage: vantrel-add NAME...\nHands files and folders to Vantrel."};

  std::vector<std::string> sendable;
  std::string refused;
  for (const std::string& name : names) {
    if (const auto reason = HandOverRefusal(name)) {
      refused += "\n" + Printable(name) + " (" + *reason + ")";
    } else {
      sendable.push_back(MakeAbsolutePath(name, currentFolder));
    }
  }
  if (!refused.empty()) {
    result.ExitCode = 1;
    result.Message = "These names cannot be handed to Vantrel:" + refused;
  }
  if (sendable.empty()) return result;

  auto fail = [&result](const std::string& text) {
    result.ExitCode = 1;
    result.Message = result.Message.empty() ? text : text + "\n\n" + result.Message;
    return result;
  };

  switch (HandNamesToWindow(sendable, options.ReplyTimeout)) {
    case THandOver::Taken: return result;
    case THandOver::NoAnswer:
      // A second window would take the names too if this one is only slow.
      return fail("Error\nVantrel is open but did not answer in time: the names may not have been added.");
    case THandOver::NoWindow:
    case THandOver::NotPrivate: break;
  }
  if (!IsExecutableFile(options.Program)) return fail("Error\nVantrel not found");
  if (!StartWithNames(options.Program, sendable, options.StartWatch)) return fail("Error\nCould not open Vantrel");
  return result;
}

}  // namespace vant
