#include "platform/JsonText.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Errors.h"

namespace vant {
namespace {

std::string Nested(size_t levels, std::string_view inner = "") {
  return std::string(levels, '[') + std::string(inner) + std::string(levels, ']');
}

TEST(JsonTextTest, DepthCountsBracketsOutsideStrings) {
  const struct {
    std::string text;
    int depth;
  } cases[] = {
      {"", 0},
      {"3", 0},
      {"[]", 1},
      {R"({"a": [1, {"b": []}], "c": {}})", 4},
      {R"(["[[[[", "{{{"])", 1},
      {R"(["\"[[[", "\\", [[]]])", 3},  // escaped quote and backslash do not end a string
      {"]]]][", 1},                       // stray closers are the parser's business
      {Nested(64), 64},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonNestingDepth(c.text), c.depth) << c.text;
  // Counting stops one past the limit: a huge text is not walked to its end.
  EXPECT_EQ(JsonNestingDepth(Nested(100000), 10), 11);
}

TEST(JsonTextTest, TooDeepTextIsRefusedBeforeParsing) {
  EXPECT_EQ(ParseJsonText<nlohmann::ordered_json>(Nested(kMaxJsonDepth, "1")).dump().size(),
            2 * static_cast<size_t>(kMaxJsonDepth) + 1);
  for (size_t levels : {size_t(kMaxJsonDepth) + 1, size_t(100000)}) {
    try {
      ParseJsonText<nlohmann::json>(Nested(levels));
      ADD_FAILURE() << levels << " levels accepted";
    } catch (const EVantError& e) {
      EXPECT_EQ(std::string(e.what()), "JSON nested deeper than 64 levels");
    }
    EXPECT_TRUE(ParseJsonTextOrDiscard<nlohmann::json>(Nested(levels)).is_discarded());
  }
  EXPECT_TRUE(ParseJsonTextOrDiscard<nlohmann::json>("{broken").is_discarded());
  EXPECT_THROW(ParseJsonText<nlohmann::json>("{broken"), nlohmann::json::parse_error);
}

}  // namespace
}  // namespace vant
