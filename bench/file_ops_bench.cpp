// The price of never replacing a file: 100,000 renames on tmpfs through
// DoFileOperation against a plain rename(2) loop over the same files. Each iteration
// renames every file once (".a" -> ".b", the next iteration back), so both loops do
// the same kernel work apart from what DoFileOperation adds. Compare the two
// real-time figures; the goal is DoFileOperation within 1.3x of the plain loop.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/FileOps.h"

namespace {

constexpr int kFiles = 100'000;

class RenameTree {
 public:
  RenameTree() {
    char tmpl[] = "/dev/shm/vant-bench-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    if (!made) std::abort();
    dir_ = std::string(made) + "/";
    names_[0].reserve(kFiles);
    names_[1].reserve(kFiles);
    for (int i = 0; i < kFiles; ++i) {
      std::string base = dir_ + "file_" + std::to_string(i);
      names_[0].push_back(base + ".a");
      names_[1].push_back(base + ".b");
      int fd = ::open(names_[0].back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) std::abort();
      ::close(fd);
    }
  }
  ~RenameTree() {
    for (const std::string& name : names_[side_]) ::unlink(name.c_str());
    ::rmdir(dir_.c_str());
  }

  // Renames every file to its other name with `rename`, then flips the side.
  template <typename TRename>
  void RenameAll(TRename&& rename) {
    const auto& from = names_[side_];
    const auto& to = names_[1 - side_];
    for (int i = 0; i < kFiles; ++i) {
      if (!rename(from[i], to[i])) std::abort();
    }
    side_ = 1 - side_;
  }

 private:
  std::string dir_;
  std::vector<std::string> names_[2];
  int side_ = 0;
};

RenameTree& Tree() {
  static RenameTree tree;
  return tree;
}

void BM_PlainRename(benchmark::State& state) {
  RenameTree& tree = Tree();
  for (auto _ : state) {
    tree.RenameAll([](const std::string& a, const std::string& b) { return ::rename(a.c_str(), b.c_str()) == 0; });
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_DoFileOperation(benchmark::State& state) {
  RenameTree& tree = Tree();
  for (auto _ : state) {
    tree.RenameAll([](const std::string& a, const std::string& b) {
      return vant::DoFileOperation(vant::TBatchMode::Rename, a, b);
    });
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

BENCHMARK(BM_PlainRename)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DoFileOperation)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
