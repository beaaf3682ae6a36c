// Fuzz target of the method-list loader: the input is a whole ".vant" file, JSON or the
// legacy INI-like form (its decoding included). Errors are the loader's messages;
// crashes, hangs and stack overflows are what the sanitizers and libFuzzer report.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "core/methods/BatchMethod.h"
#include "core/methods/BatchMethodPersist.h"
#include "core/methods/NameCollisionRules.h"

// The entry libFuzzer and the replay driver call (declared for -Wmissing-declarations).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vant::TMethodListData list;
  try {
    vant::TBatchMethodPersist::LoadMethodBytes(std::string_view(reinterpret_cast<const char*>(data), size),
                                               "fuzz.vant", list);
    // What loaded must save again.
    if (list.Rule)
      vant::TBatchMethodPersist::ToJSONText(list.Methods, *list.Rule, list.BatchMode, list.OutputFolder,
                                            list.PairRename);
  } catch (const std::exception&) {
    // A malformed list: the loader's message.
  }
  return 0;
}
