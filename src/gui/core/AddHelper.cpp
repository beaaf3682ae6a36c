#include "gui/core/AddHelper.h"

#include <sys/socket.h>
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

  bool SendAll(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  // Waits for the window's answer (it comes once the names were added).
  bool ReceiveReply() {
    char reply = 0;
    for (;;) {
      const ssize_t n = ::recv(fd_, &reply, 1, 0);
      if (n < 0 && errno == EINTR) continue;
      return n == 1 && reply == kCopyDataReply;
    }
  }

 private:
  int fd_ = -1;
};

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

std::optional<std::string> RefusalReason(const std::string& name) {
  if (name.find_first_of("\r\n") != std::string::npos) return "it holds a line break";
  if (!utf8::IsValid(name)) return "it is not valid UTF-8";
  return std::nullopt;
}

bool IsExecutableFile(const std::string& path) { return IsRegularFile(path) && ::access(path.c_str(), X_OK) == 0; }

}  // namespace

std::string NameSocketFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return ExcludeTrailingSlash(runtime) + "/vantrel";
  return TempFolder() + "vantrel-" + std::to_string(::getuid()) + "/vantrel";
}

std::string NameSocketPath() { return NameSocketFolder() + "/TVantMain"; }

bool HasDisplay() {
  return HasEnvironment("QT_QPA_PLATFORM") || HasEnvironment("DISPLAY") || HasEnvironment("WAYLAND_DISPLAY");
}

THandOver HandNamesToWindow(const std::vector<std::string>& names) {
  TConnection connection;
  if (!connection.Connect(NameSocketPath())) return THandOver::NoWindow;
  const bool delivered = connection.SendAll(BuildCopyDataRequest(names)) && connection.ReceiveReply();
  return delivered ? THandOver::Delivered : THandOver::Failed;
}

TAddHelperResult RunAddHelper(const std::vector<std::string>& names, const std::string& currentFolder,
                              const TAddHelperOptions& options) {
  TAddHelperResult result;
  if (names.empty()) return {2, "Usage: vantrel-add NAME...\nHands files and folders to Vantrel."};

  std::vector<std::string> sendable;
  std::string refused;
  for (const std::string& name : names) {
    if (const auto reason = RefusalReason(name)) {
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

  const std::string socketPath = NameSocketPath();
  TConnection connection;
  if (!connection.Connect(socketPath)) {
    if (!IsExecutableFile(options.Program)) return fail("Error\nVantrel not found");
    if (!QProcess::startDetached(ToQString(options.Program), QStringList())) {
      return fail("Error\nCould not open Vantrel");
    }
    bool connected = false;
    for (int attempt = 0; attempt < options.StartAttempts && !connected; ++attempt) {
      std::this_thread::sleep_for(options.AttemptInterval);
      connected = connection.Connect(socketPath);
    }
    if (!connected) return fail("Error\nCould not open Vantrel");
  }
  if (!connection.SendAll(BuildCopyDataRequest(sendable)) || !connection.ReceiveReply()) {
    return fail("Error\nCould not open Vantrel");
  }
  return result;
}

}  // namespace vant
