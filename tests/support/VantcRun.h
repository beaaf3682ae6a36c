// Runs the real vantc binary for end-to-end tests: in a given working folder, with
// XDG_DATA_HOME pointing into the test's own temporary folder, capturing standard
// output and standard error and the exit code.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/NewNameList.h"
#include "support/TempDir.h"

namespace vant::test {

struct TVantcResult {
  int Code = -1;       // exit code; 128 + signal number when killed
  std::string Out;
  std::string Err;
};

// Absolute, because the child runs in another folder.
inline std::string VantcPath() {
  const char* env = std::getenv("VANTC");
  std::string path = env && *env ? env : VANT_BINARY_DIR "/vantc";
  if (path[0] != '/') {
    char buf[4096];
    if (::getcwd(buf, sizeof buf)) path = std::string(buf) + "/" + path;
  }
  return path;
}

inline std::string ReadAllFd(int fd) {
  std::string text;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      text.append(buf, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  return text;
}

// How the child is started.
struct TVantcStart {
  // The child's standard output is a pipe whose reading end is already closed (as in
  // "vantc ... | head" after head has gone).
  bool ClosedStdout = false;
  // The child is held to the file modes like an ordinary user, also when the tests run
  // as root (its capabilities to read and write past them are dropped before it starts).
  bool ModesHold = false;
  // The child runs as an ordinary user: as UnprivilegedUid() when the tests run as root.
  // The folders it works in must be that user's (GiveToUnprivilegedUser).
  bool Unprivileged = false;
  // The child starts with SIGINT ignored, as a background job of a script or under nohup.
  bool IgnoreInterrupt = false;
};

// The user an unprivileged child runs as: "nobody" when the tests run as root, else the
// tests' own user.
inline uid_t UnprivilegedUid() { return ::geteuid() == 0 ? 65534 : ::geteuid(); }

// Becomes UnprivilegedUid() (group and supplementary groups too); false when the system
// does not allow it.
inline bool BecomeUnprivileged() {
  if (::geteuid() != 0) return true;
  const uid_t uid = UnprivilegedUid();
  return ::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0 && ::geteuid() == uid;
}

// Whether a child can run as UnprivilegedUid() here (a container may forbid it).
inline bool CanRunUnprivileged() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(BecomeUnprivileged() ? 0 : 1);
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Gives `path` and everything below it to UnprivilegedUid() (links themselves, not what
// they point to). False when that failed.
inline bool GiveToUnprivilegedUser(const std::string& path) {
  if (::geteuid() != 0) return true;
  const uid_t uid = UnprivilegedUid();
  std::error_code error;
  if (::lchown(path.c_str(), uid, uid) != 0) return false;
  for (auto it = std::filesystem::recursive_directory_iterator(path, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    if (::lchown(it->path().c_str(), uid, uid) != 0) return false;
  return !error;
}

// Drops the capabilities that let root past file modes from this process's bounding
// set, so a program it starts gets none of them. False when that is not allowed.
inline bool DropFileModeOverrides() {
  if (::geteuid() != 0) return true;
  return ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
         ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0;
}

// A running vantc whose standard output the test reads at its own pace.
class TVantcChild {
 public:
  TVantcChild(const std::vector<std::string>& args, const std::string& cwd, const std::string& dataHome,
              bool closedStdout = false)
      : TVantcChild(args, cwd, dataHome, TVantcStart{closedStdout, false}) {}
  TVantcChild(const std::vector<std::string>& args, const std::string& cwd, const std::string& dataHome,
              TVantcStart start) {
    const bool closedStdout = start.ClosedStdout;
    const std::string exe = VantcPath();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return;
    if (closedStdout) ::close(out[0]);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      ::close(out[1]);
      ::close(err[0]);
      ::close(err[1]);
      if (!closedStdout) ::close(out[0]);
      if (::chdir(cwd.c_str()) != 0) ::_exit(120);
      if (start.ModesHold && !DropFileModeOverrides()) ::_exit(122);
      if (start.Unprivileged && !BecomeUnprivileged()) ::_exit(123);
      if (start.IgnoreInterrupt) ::signal(SIGINT, SIG_IGN);
      ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
      ::execv(exe.c_str(), argv.data());
      ::_exit(121);
    }
    ::close(out[1]);
    ::close(err[1]);
    out_ = closedStdout ? -1 : out[0];
    err_ = err[0];
  }
  ~TVantcChild() {
    if (pid_ > 0) Finish();
  }
  TVantcChild(const TVantcChild&) = delete;
  TVantcChild& operator=(const TVantcChild&) = delete;

  pid_t Pid() const { return pid_; }
  // Reads what is available next from standard output (blocking); "" at its end.
  std::string ReadSome() {
    char buf[4096];
    for (;;) {
      const ssize_t n = out_ < 0 ? 0 : ::read(out_, buf, sizeof buf);
      if (n >= 0) return std::string(buf, static_cast<size_t>(n));
      if (errno != EINTR) return {};
    }
  }
  // Reads the rest of both outputs and waits for the child.
  TVantcResult Finish() {
    TVantcResult result;
    result.Out = std::move(pending_);
    if (out_ >= 0) {
      result.Out += ReadAllFd(out_);
      ::close(out_);
      out_ = -1;
    }
    result.Err = ReadAllFd(err_);
    ::close(err_);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    result.Code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
  }
  // Output read by the test and handed back so Finish reports all of it.
  void KeepOutput(const std::string& text) { pending_ += text; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string pending_;
};

inline TVantcResult RunVantc(const std::vector<std::string>& args, const std::string& cwd,
                             const std::string& dataHome, TVantcStart start) {
  TVantcChild child(args, cwd, dataHome, start);
  return child.Finish();
}

inline TVantcResult RunVantc(const std::vector<std::string>& args, const std::string& cwd,
                             const std::string& dataHome, bool closedStdout = false) {
  return RunVantc(args, cwd, dataHome, TVantcStart{closedStdout, false});
}

// Renames `name` (holding `content`) in a fresh folder with a New name method of `mask`
// through the real vantc; returns the names the folder holds afterwards.
inline std::vector<std::string> RenameOneWithVantc(const std::string& name, const std::string& content,
                                                   const std::string& mask) {
  TempDir dir;
  const std::string work = dir / "work/";
  const std::string data = dir / "data/";
  WriteFile(data + ".keep", "");
  WriteFile(work + name, content);
  WriteFile(dir / "list.vant", NewNameMethodList(mask));
  const TVantcResult run = RunVantc({"-e", dir / "list.vant", "-f", name}, work, data);
  EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
  return VisibleNames(work);
}

}  // namespace vant::test
