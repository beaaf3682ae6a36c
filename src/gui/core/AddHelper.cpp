#include "gui/core/AddHelper.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "gui/core/CopyData.h"
#include "gui/core/GuiStrings.h"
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

std::string CheckNameSocketFolder() {
  for (const std::string& folder : OwnSocketFolders()) {
    const int fd = OpenFolder(folder);
    if (fd < 0) return OpenProblem(folder, errno);
    const std::string problem = FolderFdProblem(fd, folder);
    ::close(fd);
    if (!problem.empty()) return problem;
  }
  return {};
}

THandOver HandNamesToWindow(const std::vector<std::string>& names, std::chrono::milliseconds replyTimeout) {
  const std::string path = NameSocketPath();
  struct stat st;
  // A folder missing on the way means no window made it; one that is there must be
  // private, also when the socket is missing (no window of ours could listen there).
  for (const std::string& folder : OwnSocketFolders()) {
    if (::lstat(folder.c_str(), &st) != 0 && errno == ENOENT) return THandOver::NoWindow;
  }
  if (!CheckNameSocketFolder().empty()) return THandOver::NotPrivate;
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

  const auto start = [&](const QStringList& arguments) {
    return IsExecutableFile(options.Program) && QProcess::startDetached(ToQString(options.Program), arguments);
  };
  THandOver handOver = HandNamesToWindow(sendable, options.ReplyTimeout);
  if (handOver == THandOver::NoWindow) {
    if (!IsExecutableFile(options.Program)) return fail("Error\nVantrel not found");
    if (!start(QStringList())) return fail("Error\nCould not open Vantrel");
    for (int attempt = 0; attempt < options.StartAttempts && handOver == THandOver::NoWindow; ++attempt) {
      std::this_thread::sleep_for(options.AttemptInterval);
      handOver = HandNamesToWindow(sendable, options.ReplyTimeout);
    }
  }
  if (handOver == THandOver::NotPrivate) {
    // Nothing goes over a socket someone else could hold: a window of its own takes
    // the names from its command line.
    QStringList arguments;
    for (const std::string& name : sendable) arguments << ToQString(name);
    if (!IsExecutableFile(options.Program)) return fail("Error\nVantrel not found");
    if (!start(arguments)) return fail("Error\nCould not open Vantrel");
    return result;
  }
  if (handOver != THandOver::Taken) return fail("Error\nCould not open Vantrel");
  return result;
}

}  // namespace vant
