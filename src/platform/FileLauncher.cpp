// The POSIX launcher: posix_spawn, two pipes drained with poll, a process group per
// child, a steady-clock time-out, and no unbounded wait for end-of-file.
#include "platform/FileLauncher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

extern char** environ;

namespace vant {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A file descriptor closed when it goes out of scope.
class TFd {
 public:
  TFd() = default;
  explicit TFd(int fd) : fd_(fd) {}
  ~TFd() { Close(); }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Get() const { return fd_; }
  bool Open() const { return fd_ >= 0; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

bool MakePipe(TFd& readEnd, TFd& writeEnd) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  readEnd.Reset(fds[0]);
  writeEnd.Reset(fds[1]);
  return ::fcntl(fds[0], F_SETFL, O_NONBLOCK) == 0;
}

// Spawn attributes and file actions, destroyed with the object.
class TSpawnSetup {
 public:
  TSpawnSetup() {
    ok_ = ::posix_spawnattr_init(&attr_) == 0;
    ok_ = ::posix_spawn_file_actions_init(&actions_) == 0 && ok_;
  }
  ~TSpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attr_);
  }
  TSpawnSetup(const TSpawnSetup&) = delete;
  TSpawnSetup& operator=(const TSpawnSetup&) = delete;

  // Own process group, empty signal mask, default dispositions for what the programs
  // change for themselves; stdin from /dev/null, stdout and stderr onto the pipes.
  bool Prepare(int outFd, int errFd) {
    if (!ok_) return false;
    sigset_t empty, defaults;
    sigemptyset(&empty);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD}) sigaddset(&defaults, sig);
    return ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                  POSIX_SPAWN_SETSIGDEF) == 0 &&
           ::posix_spawnattr_setpgroup(&attr_, 0) == 0 && ::posix_spawnattr_setsigmask(&attr_, &empty) == 0 &&
           ::posix_spawnattr_setsigdefault(&attr_, &defaults) == 0 &&
           ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0 &&
           ::posix_spawn_file_actions_adddup2(&actions_, outFd, STDOUT_FILENO) == 0 &&
           ::posix_spawn_file_actions_adddup2(&actions_, errFd, STDERR_FILENO) == 0;
  }
  const posix_spawnattr_t* Attr() const { return &attr_; }
  const posix_spawn_file_actions_t* Actions() const { return &actions_; }

 private:
  bool ok_ = false;
  posix_spawnattr_t attr_;
  posix_spawn_file_actions_t actions_;
};

// One captured stream: read until end-of-file, keeping at most `limit` bytes.
struct TStream {
  TFd Fd;
  std::string* Text = nullptr;
  size_t Limit = 0;

  // Reads what is there now, at most 4 MiB so a writer that never pauses cannot keep
  // us here; closes the stream at end-of-file or on an error.
  void Drain() {
    char buf[65536];
    for (int round = 0; round < 64 && Fd.Open(); ++round) {
      ssize_t n = ::read(Fd.Get(), buf, sizeof buf);
      if (n > 0) {
        size_t room = Limit - std::min(Limit, Text->size());
        Text->append(buf, std::min(room, static_cast<size_t>(n)));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      Fd.Close();
    }
  }
};

// A descriptor that becomes readable when the child ends, where the kernel offers one.
int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
  }
#endif
  (void)pid;
  return -1;
}

// True once the child has ended; it stays a zombie (not reaped) so its process-group id
// cannot be reused while we may still signal the group.
bool HasEnded(pid_t pid) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    if (errno != EINTR) return true;  // nothing left to wait for
  }
  return info.si_pid == pid;
}

int Reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Waits until an open stream has data, the child ends (pid descriptor) or `until`;
// without a pid descriptor for at most 20 ms, so the child's end is still noticed.
void PollOnce(TStream (&streams)[2], int pidFd, Clock::time_point until) {
  pollfd fds[3];
  nfds_t n = 0;
  for (TStream& s : streams) {
    if (s.Fd.Open()) fds[n++] = {s.Fd.Get(), POLLIN, 0};
  }
  if (pidFd >= 0) fds[n++] = {pidFd, POLLIN, 0};
  auto wait = std::chrono::duration_cast<milliseconds>(until - Clock::now());
  if (pidFd < 0) wait = std::min(wait, milliseconds(20));
  wait = std::clamp(wait, milliseconds(0), milliseconds(1000));
  int rc = ::poll(fds, n, static_cast<int>(wait.count()));
  if (rc < 0 && errno != EINTR) {
    // Cannot happen with valid descriptors; do not spin.
    ::usleep(10000);
  }
}

}  // namespace

EFileLauncherException::EFileLauncherException(const std::string& program)
    : EVantError("Failed to open: " + program) {}

bool TProcessTimeout::RunWithTimeout(const std::string& program, const std::vector<std::string>& args,
                                     std::chrono::milliseconds timeout, TProcessResult& result) {
  result = TProcessResult{};
  Timeout = timeout;
  TimedOut = false;
  StartTime = Clock::now();

  TStream streams[2];
  streams[0].Text = &result.Output;
  streams[0].Limit = kMaxOutput;
  streams[1].Text = &result.ErrorOutput;
  streams[1].Limit = kMaxErrorOutput;
  TFd outWrite, errWrite;
  if (!MakePipe(streams[0].Fd, outWrite) || !MakePipe(streams[1].Fd, errWrite)) return false;
  TSpawnSetup setup;
  if (!setup.Prepare(outWrite.Get(), errWrite.Get())) return false;

  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, program.c_str(), setup.Actions(), setup.Attr(), argv.data(), environ) != 0) {
    return false;
  }
  result.Started = true;
  // Our copies of the write ends must go, or we would never see end-of-file.
  outWrite.Close();
  errWrite.Close();
  TFd pidFd(OpenPidFd(pid));

  const Clock::time_point deadline =
      timeout.count() > 0 ? StartTime + timeout : Clock::time_point::max();
  bool ended = false;
  Clock::time_point drainUntil;             // once the child has ended
  std::optional<Clock::time_point> killAt;  // once SIGTERM went to the group
  for (;;) {
    for (TStream& s : streams) s.Drain();
    const bool open = streams[0].Fd.Open() || streams[1].Fd.Open();
    const Clock::time_point now = Clock::now();
    if (!ended && HasEnded(pid)) {
      ended = true;
      drainUntil = now + kDrainGrace;
      pidFd.Close();
    }
    if (ended) {
      if (!open || now >= drainUntil) break;
    } else if (killAt) {
      if (now >= *killAt) break;
    } else if (now >= deadline) {
      TimedOut = true;
      ::kill(-pid, SIGTERM);
      killAt = now + kTermGrace;
    } else if (KeepWaiting && !KeepWaiting()) {
      result.Cancelled = true;
      ::kill(-pid, SIGTERM);
      killAt = Clock::now() + kTermGrace;
    }
    Clock::time_point until = ended ? drainUntil : (killAt ? *killAt : deadline);
    // The caller's events wait for the next round: it must come soon.
    if (KeepWaiting && !ended && !killAt) until = std::min(until, Clock::now() + milliseconds(20));
    PollOnce(streams, pidFd.Get(), until);
  }
  // The group is still ours: the child is not reaped yet, so its id cannot be reused.
  if (TimedOut || result.Cancelled) ::kill(-pid, SIGKILL);
  streams[0].Fd.Close();
  streams[1].Fd.Close();
  int status = Reap(pid);
  result.TimedOut = TimedOut;
  result.ExitStatus = TimedOut || result.Cancelled ? 255 : status;
  return result.Succeeded();
}

std::string TFileLauncher::RunCommand(const std::string& program, const std::vector<std::string>& args,
                                      bool noRaise) {
  return RunCommandTimeout(program, args, std::chrono::milliseconds(0), noRaise);
}

void TFileLauncher::Launch(const std::string& program, const std::string& arg) { RunCommand(program, {arg}); }

void TFileLauncher::LaunchArgs(const std::string& program, const std::vector<std::string>& args) {
  RunCommand(program, args);
}

std::string TFileLauncher::RunCommandTimeout(const std::string& program, const std::vector<std::string>& args,
                                             std::chrono::milliseconds timeout, bool noRaise,
                                             TProcessResult* result, std::function<bool()> keepWaiting) {
  TProcessResult local;
  TProcessResult& r = result ? *result : local;
  TProcessTimeout process;
  process.KeepWaiting = std::move(keepWaiting);
  if (!process.RunWithTimeout(program, args, timeout, r) && !noRaise) throw EFileLauncherException(program);
  return r.Output;
}

}  // namespace vant
