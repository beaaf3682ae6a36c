// Fuzz target of the hand-over socket's message parser: the first byte sets the size
// of the pieces the request arrives in, the rest is what a sender wrote. The names of
// a complete request are parsed as the window does. Crashes, hangs and allocations
// past the announced (capped) length are what the sanitizers and libFuzzer report.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/core/CopyData.h"

// The entry libFuzzer and the replay driver call (declared for -Wmissing-declarations).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = size_t{data[0]} + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  vant::TCopyDataReader reader;
  while (!bytes.empty() && reader.State() == vant::TCopyDataReader::TState::NeedMore) {
    const size_t take = std::min(piece, bytes.size());
    reader.Feed(bytes.substr(0, take));
    bytes.remove_prefix(take);
  }
  if (reader.State() != vant::TCopyDataReader::TState::Complete) return 0;
  const std::string& payload = reader.Payload();
  if (payload.size() > vant::kCopyDataMaxPayload) __builtin_trap();
  size_t total = 0;
  for (const std::string& name : vant::ParseCopyDataNames(payload)) {
    // Names are whole pieces between CRs, before the first NUL.
    if (name.empty() || name.find_first_of(std::string_view("\r\0", 2)) != std::string::npos) __builtin_trap();
    total += name.size() + 1;
  }
  if (total > payload.size()) __builtin_trap();
  return 0;
}
