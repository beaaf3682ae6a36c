// What the benchmarks that read generated files share: the temporary folder the files
// are written into, and a whole vantc test run over that folder with a one-method list.
//
// vantc is the one of the same build (<build>/vantc beside <build>/bench/), so a
// figure always belongs to the code beside it. A test run changes nothing on disk; the
// method list and vantc's data folder live beside the folder of files, not in it.
#pragma once

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../../tests/support/NewNameList.h"

namespace vant::bench {

// A fresh temporary folder ("<temp>/<prefix>-XXXXXX") for generated files, removed
// with everything in it when the object goes.
struct TBenchFolder {
  std::string Folder;
  std::vector<std::string> Paths;
  uint64_t Bytes = 0;

  explicit TBenchFolder(const char* prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) std::abort();
    Folder = tmpl;
  }
  ~TBenchFolder() { std::filesystem::remove_all(Folder); }
  TBenchFolder(const TBenchFolder&) = delete;
  TBenchFolder& operator=(const TBenchFolder&) = delete;

  void Add(const std::string& name, const std::string& bytes) {
    Paths.push_back(Folder + "/" + name);
    std::ofstream(Paths.back(), std::ios::binary) << bytes;
    Bytes += bytes.size();
  }
};

// vantc of the same build, or "" when it is not built.
inline std::string VantcPath() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const auto vantc = self.parent_path().parent_path() / "vantc";
  return std::filesystem::exists(vantc) ? vantc.string() : std::string();
}

// A vantc test run (-v) over every file of `folder` with one New name method of `mask`.
// The list and a fresh data folder are written to "<folder>-side", removed again when
// the object goes.
class TVantcTestRun {
 public:
  TVantcTestRun(const std::string& folder, const std::string& mask) : side_(folder + "-side") {
    const std::string vantc = VantcPath();
    if (vantc.empty()) return;
    std::filesystem::create_directories(side_ + "/data");
    std::ofstream(side_ + "/list.vant") << test::NewNameMethodList(mask);
    command_ = fmt::format("XDG_DATA_HOME='{0}/data' exec '{1}' -v -e '{0}/list.vant' -p '{2}' >/dev/null", side_,
                           vantc, folder);
  }
  ~TVantcTestRun() { std::filesystem::remove_all(side_); }
  TVantcTestRun(const TVantcTestRun&) = delete;
  TVantcTestRun& operator=(const TVantcTestRun&) = delete;

  // False when vantc is not built beside the benchmarks.
  bool Found() const { return !command_.empty(); }
  // A shell command line that becomes vantc (exec), its output discarded; a child's
  // resource usage is then vantc's own.
  const std::string& Command() const { return command_; }

 private:
  std::string side_;
  std::string command_;
};

// CPU time (user and system) of the finished children of this process, in ms.
inline double ChildrenCpuMs() {
  struct rusage u {};
  getrusage(RUSAGE_CHILDREN, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The body of a benchmark of whole vantc test runs over `files` files of `folder`. On
// a shared machine the wall time of a child says little; its CPU time (from the
// finished children's usage) is reported beside it as "vantc_cpu_ms".
inline void BenchmarkVantcTestRun(benchmark::State& state, const std::string& folder, const std::string& mask,
                                  int64_t files) {
  const TVantcTestRun run(folder, mask);
  if (!run.Found()) {
    state.SkipWithError("vantc is not built beside the benchmarks");
    return;
  }
  const double cpuBefore = ChildrenCpuMs();
  for (auto _ : state) {
    if (std::system(run.Command().c_str()) != 0) state.SkipWithError("vantc failed");
  }
  state.counters["vantc_cpu_ms"] = (ChildrenCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * files);
}

}  // namespace vant::bench
