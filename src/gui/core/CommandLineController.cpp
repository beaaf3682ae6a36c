/*
 * Runs maintenance keywords from the argument list through one table, which both the test for a
 * keyword and the execution walk. An action that throws is recorded as text by Execute, and the
 * remaining arguments still run. Clearing the settings is a fixed sequence: wait for a closing
 * process, delete two files, then start the program, with a failure ending it at that step.
 */
#include "gui/core/CommandLineController.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <exception>
#include <thread>
#include <utility>

#include "core/items/settings/AppPaths.h"
#include "core/items/system/ShellRegistration.h"
#include "platform/Errors.h"

namespace vant {

namespace {

using TAction = void (*)();

constexpr std::array<std::pair<std::string_view, TAction>, 5> kKeywords = {{
    {"registercontextmenu", [] { SetContextMenuRegistration(true); }},
    {"unregistercontextmenu", [] { SetContextMenuRegistration(false); }},
    {"addfileassociation", [] { SetFileAssociation(true); }},
    {"removefileassociation", [] { SetFileAssociation(false); }},
    {"clearsettings", [] { ClearSettings(ClearSettingsFromEnvironment()); }},
}};

// Whether `pid` ended within `limit`. A process that is not ours to wait for is
// watched through a pidfd (which also sees a child that ended but was not reaped);
// without pidfds, by asking whether the id still exists.
bool WaitForProcessEnd(pid_t pid, std::chrono::milliseconds limit) {
  // The call gives -1 on failure and sets errno, which is read below once no descriptor was
  // obtained.
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd >= 0) {
    pollfd entry{fd, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&entry, 1, static_cast<int>(limit.count()));
    } while (ready < 0 && errno == EINTR);
    ::close(fd);
    // Zero means the limit passed; a pidfd turns readable when its process ends.
    return ready > 0;
  }
  // No such process: it has ended already. Any other error falls through to asking every 50 ms.
  if (errno == ESRCH) return true;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Signal 0 sends nothing and only tests the id; EPERM means that the process exists but may not
  // be signalled from here.
  while (::kill(pid, 0) == 0 || errno == EPERM) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

void DeleteIfPresent(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw EFileError(path, errno);
}

// Runs `program` without arguments, outside the closing instance's environment
// variable, and waits for it.
void RunAndWait(const std::string& program) {
  ::unsetenv(kClosingPidVariable);
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t child = 0;
  // The child gets the current environ, so the variable has to be gone by now or the new instance
  // would inherit the old id. The call returns an error number, with 0 for success.
  if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
    throw EVantError("Could not start " + program);
  }
  int status = 0;
  // A signal can interrupt the wait, which then has to be started again.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

TClearSettingsOptions ClearSettingsFromEnvironment() {
  TClearSettingsOptions options;
  if (const char* text = std::getenv(kClosingPidVariable)) {
    const std::string_view value(text);
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), pid);
    // "4321" is taken; "4321x", "0", "-5" and an empty value leave WaitFor at 0, which means no
    // waiting.
    if (error == std::errc() && end == value.data() + value.size() && pid > 0) options.WaitFor = pid;
  }
  options.Program = GetAppPath(apProgramFolder) + "Vantrel";
  return options;
}

void ClearSettings(const TClearSettingsOptions& options) {
  if (options.WaitFor > 0 && !WaitForProcessEnd(options.WaitFor, options.MaxWait)) {
    throw EVantError("Vantrel (process " + std::to_string(options.WaitFor) +
                     ") did not end; the settings were not cleared");
  }
  DeleteIfPresent(GetAppPath(apConfigJson));
  DeleteIfPresent(GetAppPath(apMethodsVant));
  if (!options.Program.empty()) RunAndWait(options.Program);
}

bool TCommandLineController::IsKeyword(std::string_view argument) {
  for (const auto& [keyword, action] : kKeywords) {
    if (argument == keyword) return true;
  }
  return false;
}

TCommandLineController::TResult TCommandLineController::Execute(const std::vector<std::string>& args) {
  TResult result;
  for (const std::string& argument : args) {
    bool matched = false;
    for (const auto& [keyword, action] : kKeywords) {
      if (argument != keyword) continue;
      matched = true;
      try {
        action();
      } catch (const std::exception& e) {
        result.Errors.push_back(std::string(keyword) + ": " + e.what());
      }
    }
    // A keyword whose action failed still counts as one.
    if (!matched) result.AllKeywords = false;
  }
  return result;
}

}  // namespace vant
