/*
 * A small scanner measures bracket depth without checking the JSON, and the parser sees the text
 * only when that depth is allowed.
 */
#include "platform/JsonText.h"

#include <fmt/format.h>

#include "platform/Errors.h"

namespace vant {

int JsonNestingDepth(std::string_view text, int limit) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;  // the escaped character cannot end the string
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > deepest) {
          deepest = depth;
          // With a limit of 64, the 65th level returns 65 at once and the rest of the text is not
          // read.
          if (deepest > limit) return deepest;
        }
        break;
      case ']':
      case '}':
        // An unbalanced closing bracket is the parser's to refuse.
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return deepest;
}

std::string JsonTooDeepText() { return fmt::format("JSON nested deeper than {} levels", kMaxJsonDepth); }

template <class TJson>
TJson ParseJsonText(std::string_view text) {
  if (!JsonDepthAllowed(text)) throw EVantError(JsonTooDeepText());
  return TJson::parse(text);
}

// The template's body is defined here, so each type declared extern in the header needs its
// instantiation here to link.
template nlohmann::json ParseJsonText<nlohmann::json>(std::string_view);
template nlohmann::ordered_json ParseJsonText<nlohmann::ordered_json>(std::string_view);

}  // namespace vant
