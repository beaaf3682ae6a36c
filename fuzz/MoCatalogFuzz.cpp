// Fuzz target of the language-catalogue reader: the input is a whole ".mo" file. A
// refused catalogue is no catalogue; crashes, hangs and allocations beyond a small
// multiple of the file are what the sanitizers and libFuzzer (-rss_limit_mb) report.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/MoCatalog.h"

// The entry libFuzzer and the replay driver call (declared for -Wmissing-declarations).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const std::optional<vant::TMoCatalog> catalog =
      vant::TMoCatalog::FromBytes(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  // A refusal always says why; a catalogue holds fewer entries than its file has room for.
  if (!catalog && error.empty()) __builtin_trap();
  if (catalog && catalog->Count() > size / 16) __builtin_trap();
  return 0;
}
