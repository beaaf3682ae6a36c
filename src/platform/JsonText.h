// JsonText: the one rule for JSON text the programs read (method lists, config.json,
// undo files and journals, geocoding replies).
//
// The library's parser keeps its own stack, but printing, copying and comparing a
// value recurse once per level, and so do our loaders: a file of 100,000 nested
// arrays parses fine and then overflows the stack. Every text is therefore measured
// before a document is built, in one linear pass that skips strings, and refused when
// it nests deeper than kMaxJsonDepth. No file of ours comes near that depth.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace vant {

inline constexpr int kMaxJsonDepth = 64;

// The deepest nesting of arrays and objects in `text`, counting stops at `limit` + 1.
// Brackets inside strings do not count; the text need not be valid JSON.
int JsonNestingDepth(std::string_view text, int limit = kMaxJsonDepth);

// True when `text` nests no deeper than kMaxJsonDepth.
inline bool JsonDepthAllowed(std::string_view text) { return JsonNestingDepth(text) <= kMaxJsonDepth; }

// The text of the refusal, for the caller to put after its own context:
// "JSON nested deeper than 64 levels".
std::string JsonTooDeepText();

// Parses `text` as TJson (nlohmann::json or ordered_json). Throws EVantError with
// JsonTooDeepText() when it nests too deep, else what the library throws for invalid
// JSON.
template <class TJson>
TJson ParseJsonText(std::string_view text);

// Like ParseJsonText but never throws: a discarded value for invalid or too deep text.
template <class TJson>
TJson ParseJsonTextOrDiscard(std::string_view text) {
  if (!JsonDepthAllowed(text)) return TJson(TJson::value_t::discarded);
  return TJson::parse(text, nullptr, false);
}

extern template nlohmann::json ParseJsonText<nlohmann::json>(std::string_view);
extern template nlohmann::ordered_json ParseJsonText<nlohmann::ordered_json>(std::string_view);

}  // namespace vant
