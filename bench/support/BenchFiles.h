// BenchFiles: empty files on tmpfs for the benchmarks that run over real items.
//
// A TBenchFiles makes a fresh folder under /dev/shm, creates `count` empty files in it
// with the names the caller gives, and lists each as a file item. Benchmarks build one
// per size and keep it for the whole program (SharedPerCount), so creating 100,000
// files is paid once. The destructor removes the listed files and the folder; whatever
// else a benchmark put there it removes itself first.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"

namespace vant::bench {

class TBenchFiles {
 public:
  // `name(i)` is the i-th file's name inside the folder.
  TBenchFiles(const std::string& prefix, int count, const std::function<std::string(int)>& name) {
    std::string pattern = "/dev/shm/" + prefix + "-XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) std::abort();
    dir_ = std::string(made) + "/";
    for (int i = 0; i < count; ++i) {
      const std::string path = dir_ + name(i);
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) std::abort();
      ::close(fd);
      list_.AddFile(path);
    }
  }
  ~TBenchFiles() {
    for (size_t i = 0; i < list_.Count(); ++i) ::unlink(list_[i]->Filename.c_str());
    ::rmdir(dir_.c_str());
  }
  TBenchFiles(const TBenchFiles&) = delete;
  TBenchFiles& operator=(const TBenchFiles&) = delete;

  TBatchList& List() { return list_; }
  const std::string& Folder() const { return dir_; }

 private:
  std::string dir_;
  TBatchList list_;
};

// One T (constructed from the count) per count, kept until the program ends.
template <class T>
T& SharedPerCount(int count) {
  static std::map<int, std::unique_ptr<T>> made;
  auto& entry = made[count];
  if (!entry) entry = std::make_unique<T>(count);
  return *entry;
}

}  // namespace vant::bench
