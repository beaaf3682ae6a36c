// MetaRobustness: the check every reader's fixtures go through.
//
// A reader is fed, from memory, every prefix of a fixture (every truncation length) and
// a set of seeded random mutations of it (bytes overwritten, flipped, set to 0x00 or
// 0xFF, ranges zeroed, lengths swapped for extreme values). Each read must end: an
// exception is fine (reading stops there), a crash is caught by the sanitizers, a hang
// by the per-file operation budget. Afterwards every stored key and value must be valid
// UTF-8 within the size caps, and all of them together within the file's value budget.
// Under AddressSanitizer the harness also watches the heap: no single allocation and no
// peak of live memory during one read may pass the limit, so a length field taken from
// the file cannot make a reader allocate without bound.
//
// Header-only and test-only: each reader's test includes it once.
//
//   CheckReaderRobustness(jpegBytes, [] { return std::make_unique<TJpegMeta>(); });
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "metadata/ByteSource.h"
#include "metadata/MetaData.h"
#include "platform/Utf8.h"

#ifdef __SANITIZE_ADDRESS__
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace vant::test {

struct RobustnessOptions {
  uint32_t Seed = 20261212;
  int Mutations = 300;
  // Fixtures longer than this are truncated at this many evenly spaced lengths (plus
  // every length of the first and last 64 bytes) instead of at every length.
  size_t MaxTruncations = 4096;
  // Limits of each read; the budget is lower than a real file's so a spinning loop
  // ends quickly.
  TReadLimits Limits{uint64_t{1} << 18, 32, uint64_t{16} << 20};
  // Heap ceiling of one read (single allocation and live peak), checked under ASan.
  size_t MaxHeapBytes = size_t{64} << 20;
};

namespace robustness_detail {

struct HeapWatch {
  bool active = false;
  size_t live = 0;
  size_t peak = 0;
  size_t largest = 0;
};

inline HeapWatch& Watch() {
  static HeapWatch w;
  return w;
}

#ifdef __SANITIZE_ADDRESS__
inline void OnMalloc(const volatile void*, size_t size) {
  HeapWatch& w = Watch();
  if (!w.active) return;
  w.live += size;
  if (w.live > w.peak) w.peak = w.live;
  if (size > w.largest) w.largest = size;
}
inline void OnFree(const volatile void* p) {
  HeapWatch& w = Watch();
  if (!w.active || !p) return;
  size_t size = __sanitizer_get_allocated_size(p);
  w.live = size > w.live ? 0 : w.live - size;
}
inline bool InstallHooks() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
  return installed;
}
#else
inline bool InstallHooks() { return false; }
#endif

// Every key and value of the reader and its children (recursively) is valid UTF-8
// within the caps.
inline void ExpectSaneValues(const TMetaData& reader, const std::string& label, int depth = 0) {
  ASSERT_LT(depth, 64) << label;
  EXPECT_LE(reader.Values.Count(), kMaxMetaValuesPerDictionary) << label;
  for (const auto& [key, value] : reader.Values.Items()) {
    EXPECT_TRUE(utf8::IsValid(key)) << label;
    EXPECT_TRUE(utf8::IsValid(value)) << label << " key " << key;
    EXPECT_LE(key.size(), kMaxMetaKeyBytes) << label;
    EXPECT_LE(value.size(), kMaxMetaValueBytes) << label << " key " << key;
    // A lookup through the reader finds something for every stored key.
    EXPECT_NE(reader.FindValue(key), nullptr) << label;
  }
  for (const auto& child : reader.Children) ExpectSaneValues(*child, label, depth + 1);
}

// What the values of the reader and its children cost the value budget.
inline uint64_t StoredCost(const TMetaData& reader, int depth = 0) {
  uint64_t cost = 0;
  for (const auto& [key, value] : reader.Values.Items()) cost += TValueBudget::Cost(key.size(), value.size());
  if (depth < 64) {
    for (const auto& child : reader.Children) cost += StoredCost(*child, depth + 1);
  }
  return cost;
}

inline void ReadOnce(const std::string& bytes, const std::function<std::unique_ptr<TMetaData>()>& make,
                     const RobustnessOptions& opt, const std::string& label) {
  std::unique_ptr<TMetaData> reader = make();
  ASSERT_TRUE(reader) << label;
  const bool watch = InstallHooks();
  HeapWatch& w = Watch();
  w = HeapWatch{};
  w.active = watch;
  try {
    TMemorySource source(bytes, opt.Limits);
    reader->ReadFromSource(source);
  } catch (const std::exception&) {
    // Reading stops at broken data; what was stored stays.
  } catch (...) {
    w.active = false;
    ADD_FAILURE() << label << ": a reader threw something that is not a std::exception";
    return;
  }
  w.active = false;
  if (watch) {
    EXPECT_LE(w.largest, opt.MaxHeapBytes) << label << ": single allocation of " << w.largest << " bytes";
    EXPECT_LE(w.peak, opt.MaxHeapBytes) << label << ": live heap peak of " << w.peak << " bytes";
  }
  ExpectSaneValues(*reader, label);
  EXPECT_LE(StoredCost(*reader), TValueBudget(bytes.size()).Limit()) << label << ": value budget exceeded";
}

inline std::string Mutate(std::string bytes, std::mt19937& rng) {
  if (bytes.empty()) return bytes;
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  const int edits = 1 + static_cast<int>(pick(8));
  for (int e = 0; e < edits; ++e) {
    size_t at = pick(bytes.size());
    switch (pick(6)) {
      case 0:  // random byte
        bytes[at] = static_cast<char>(pick(256));
        break;
      case 1:  // one bit flipped
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << pick(8)));
        break;
      case 2:
        bytes[at] = '\0';
        break;
      case 3:
        bytes[at] = '\xFF';
        break;
      case 4: {  // a 32-bit field set to an extreme (lengths, offsets, counts)
        static constexpr uint32_t kExtremes[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFE, 0x10000};
        uint32_t v = kExtremes[pick(std::size(kExtremes))];
        for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<char>(v >> (8 * (3 - i)));
        break;
      }
      default: {  // a short range zeroed
        size_t len = 1 + pick(16);
        for (size_t i = at; i < bytes.size() && i < at + len; ++i) bytes[i] = '\0';
        break;
      }
    }
  }
  return bytes;
}

}  // namespace robustness_detail

// Runs the whole check; failures are reported through GoogleTest with the truncation
// length or mutation number that caused them.
inline void CheckReaderRobustness(std::string_view fixture, const std::function<std::unique_ptr<TMetaData>()>& make,
                                  const RobustnessOptions& opt = {}) {
  using namespace robustness_detail;
  const std::string bytes(fixture);
  const size_t n = bytes.size();
  // Truncations.
  for (size_t len = 0; len <= n; ++len) {
    if (n > opt.MaxTruncations && len > 64 && len + 64 < n) {
      size_t step = n / opt.MaxTruncations + 1;
      if (len % step != 0) continue;
    }
    ReadOnce(bytes.substr(0, len), make, opt, "truncated to " + std::to_string(len));
    if (::testing::Test::HasFatalFailure()) return;
  }
  // Mutations.
  std::mt19937 rng(opt.Seed);
  for (int i = 0; i < opt.Mutations; ++i) {
    ReadOnce(Mutate(bytes, rng), make, opt, "mutation " + std::to_string(i) + " (seed " + std::to_string(opt.Seed) + ")");
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace vant::test
