// Fuzz target of the metadata readers: the first byte picks the reader (through the
// factory, by one extension of each reader class), the rest is the file. Each read
// runs from memory under the limits of a real read; an exception ends a read as it
// would for a malformed file. Crashes, hangs and runaway allocations are what the
// sanitizers and libFuzzer report. A new reader is fuzzed once its extension is in the
// table below.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "metadata/ByteSource.h"
#include "metadata/MetaData.h"
#include "metadata/MetaFileFactory.h"
#include "platform/Utf8.h"

namespace {

constexpr std::string_view kReaderExtensions[] = {
    ".jpg", ".png", ".gif",  ".bmp",  ".tif", ".rw2", ".wmv", ".avi", ".mov",  ".ico",
    ".psd", ".mp3", ".xcf",  ".svg",  ".flac", ".docx", ".odt", ".aiff", ".exe",
};

}  // namespace

// The entry libFuzzer and the replay driver call (declared for -Wmissing-declarations).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view ext = kReaderExtensions[data[0] % std::size(kReaderExtensions)];
  std::unique_ptr<vant::TMetaData> reader = vant::TMetaFileFactory::CreateMetaData(ext);
  if (!reader) return 0;
  vant::TMemorySource source(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  try {
    reader->ReadFromSource(source);
  } catch (const std::exception&) {
    // A malformed file: reading stops, what was stored stays.
  }
  // What was stored is valid UTF-8 within the caps, whatever the file held.
  for (const auto& [key, value] : reader->Values.Items()) {
    if (key.size() > vant::kMaxMetaKeyBytes || value.size() > vant::kMaxMetaValueBytes ||
        !vant::utf8::IsValid(key) || !vant::utf8::IsValid(value))
      __builtin_trap();
  }
  return 0;
}
