// Test support: language catalogues made by gettext's msgfmt (a declared build
// dependency), so the tests read real ".mo" files rather than ones built by the same
// hands that wrote the reader.
#pragma once

#include <string>
#include <string_view>

namespace vant::test {

// A ".po" text: the header with `charset`, then one entry per (context, msgid, msgstr)
// line of `entries`, written as `msgctxt|msgid|msgstr` (an empty context writes none).
std::string PoText(std::string_view entries, std::string_view charset = "UTF-8");

// Compiles `po` into the catalogue `moPath` with msgfmt (`options` added to its
// command line, e.g. "--endianness=big"). Throws when msgfmt fails.
void CompileCatalogue(std::string_view po, const std::string& moPath, std::string_view options = {});

}  // namespace vant::test
