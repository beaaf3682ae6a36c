// Runs the real vantc binary for end-to-end tests: in a given working folder, with
// XDG_DATA_HOME pointing into the test's own temporary folder, capturing standard
// output and standard error and the exit code.
#pragma once

#include <fcntl.h>
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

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

// With `closedStdout` the child's standard output is a pipe whose reading end is
// already closed (as in "vantc ... | head" after head has gone).
inline TVantcResult RunVantc(const std::vector<std::string>& args, const std::string& cwd,
                             const std::string& dataHome, bool closedStdout = false) {
  const std::string exe = VantcPath();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(exe.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  if (closedStdout) ::close(out[0]);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::close(out[1]);
    ::close(err[0]);
    ::close(err[1]);
    if (!closedStdout) ::close(out[0]);
    if (::chdir(cwd.c_str()) != 0) ::_exit(120);
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    ::execv(exe.c_str(), argv.data());
    ::_exit(121);
  }
  ::close(out[1]);
  ::close(err[1]);
  TVantcResult result;
  // Standard error is small; read it after standard output is exhausted.
  if (!closedStdout) {
    result.Out = ReadAllFd(out[0]);
    ::close(out[0]);
  }
  result.Err = ReadAllFd(err[0]);
  ::close(err[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.Code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace vant::test
