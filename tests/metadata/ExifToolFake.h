// A fake exiftool for the bridge tests: a shell script written into a temporary
// folder that records every call and answers with what the test put in place.
//
// Per call it writes its arguments, NUL-separated, to "state/argv-<n>" (n counts
// calls from 0). "-ver" is answered with "state/caps". Any other call copies an
// argument file given by "-@" to "state/argfile" and writes "state/reply" to standard
// output, or into the output file named on the argument file's fourth line (without
// "%0f"), as exiftool does with "-w+!". It sleeps a minute when "state/sleep" exists
// runs the shell commands in "state/extra" when that exists, and exits with the
// number in "state/status" (0 without one).
#pragma once

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/TempDir.h"

namespace vant::test {

class ExifToolFake {
 public:
  ExifToolFake() {
    WriteFile(State("reply"), "");
    WriteExecutable(Program(),
                    "#!/bin/sh\n"
                    "d='" + State("") + "'\n"
                    "n=$(ls \"$d\" | grep -c '^argv-')\n"
                    "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$d/argv-$n\"\n"
                    "if [ \"$1\" = -ver ]; then cat \"$d/caps\"; exit 0; fi\n"
                    "out=\n"
                    "if [ \"$1\" = -@ ]; then\n"
                    "  cp \"$2\" \"$d/argfile\"\n"
                    "  out=$(sed -n 4p \"$2\" | sed 's/%0f//')\n"
                    "fi\n"
                    "if [ -f \"$d/sleep\" ]; then sleep 60; fi\n"
                    "if [ -n \"$out\" ]; then cat \"$d/reply\" > \"$out\"; else cat \"$d/reply\"; fi\n"
                    "echo 'Warning: from the fake' >&2\n"
                    "if [ -f \"$d/extra\" ]; then . \"$d/extra\"; fi\n"
                    "if [ -f \"$d/status\" ]; then exit $(cat \"$d/status\"); fi\n");
  }

  std::string Program() const { return dir_ / "bin/exiftool"; }
  std::string State(const std::string& name) const { return dir_ / ("state/" + name); }
  const TempDir& Dir() const { return dir_; }

  void SetReply(const std::string& text) { WriteFile(State("reply"), text); }
  void SetCapabilities(const std::string& text) { WriteFile(State("caps"), text); }
  void SetStatus(int status) { WriteFile(State("status"), std::to_string(status)); }
  void SetSleeping() { WriteFile(State("sleep"), ""); }
  void SetExtra(const std::string& commands) { WriteFile(State("extra"), commands); }

  // Calls made so far.
  int Calls() const {
    int n = 0;
    while (Exists(State("argv-" + std::to_string(n)))) ++n;
    return n;
  }
  // The arguments of the last call.
  std::vector<std::string> LastArgs() const {
    std::vector<std::string> args;
    std::string text = ReadFile(State("argv-" + std::to_string(Calls() - 1)));
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\0') {
        args.push_back(text.substr(start, i - start));
        start = i + 1;
      }
    }
    return args;
  }

 private:
  TempDir dir_;
};

// One file's "-args" section as exiftool prints it: the version line, then the name
// and folder, then the given values.
inline std::string Section(const std::string& path, std::initializer_list<std::pair<std::string, std::string>> values) {
  size_t slash = path.rfind('/');
  std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  std::string text = "-ExifToolVersion=12.57\n-FileName=" + path.substr(slash + 1) + "\n-Directory=" + dir + "\n";
  for (const auto& [name, value] : values) text += "-" + name + "=" + value + "\n";
  return text;
}

}  // namespace vant::test
