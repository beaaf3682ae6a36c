/*
 * Checks the text logic of the tag field editor. ClassifyFieldValue decides whether a field opens
 * as a number or as a pattern, and PatternStatus judges a pattern, tags first and then, if asked,
 * the regular expression. Its expression errors have the short form that RegexErrorText makes of
 * the engine's message.
 */
#include "gui/core/TagFieldEditor.h"

#include <gtest/gtest.h>

#include "core/items/list/StatusCodes.h"

namespace vant {
namespace {

// Digits alone are not enough: the field must allow numbers and the value lie in range. A leading
// space rules a number out, and twenty nines must not overflow into a valid one.
TEST(TagFieldEditor, OnlyOneTo999OpensAsANumber) {
  const struct {
    const char* Value;
    bool AllowNumeric;
    bool Numeric;
    int Number;
  } cases[] = {
      {"3", true, true, 3},        {"1", true, true, 1},           {"999", true, true, 999},
      {"0", true, false, 0},       {"1000", true, false, 0},       {"-5", true, false, 0},
      {"<Word:1>", true, false, 0}, {" 3", true, false, 0},        {"3", false, false, 0},
      {"", true, false, 0},         {"99999999999999999999", true, false, 0},
  };
  for (const auto& c : cases) {
    const TFieldValue value = ClassifyFieldValue(c.Value, c.AllowNumeric);
    EXPECT_EQ(value.Numeric, c.Numeric) << c.Value;
    if (c.Numeric) {
      EXPECT_EQ(value.Number, c.Number) << c.Value;
    } else {
      // Anything that is not the numeric choice goes into the pattern verbatim.
      EXPECT_EQ(value.Pattern, c.Value);
    }
  }
}

// The offset is taken from the last " at offset ", so an earlier one stays in the message. Without
// the known prefix or a numeric offset the text is returned unchanged.
TEST(TagFieldEditor, RegexErrorsReadErrorAtOffset) {
  const struct {
    const char* Engine;
    const char* Shown;
  } cases[] = {
      {"Regular expression error: missing closing parenthesis at offset 1", "Error at 1: missing closing parenthesis"},
      {"Regular expression error: a at offset b at offset 12", "Error at 12: a at offset b"},
      {"Regular expression error: match limit exceeded", "Regular expression error: match limit exceeded"},
      {"Regular expression error: odd at offset x", "Regular expression error: odd at offset x"},
      {"something else at offset 3", "something else at offset 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(RegexErrorText(c.Engine), c.Shown) << c.Engine;
}

TEST(TagFieldEditor, StatusOfTagsAndExpressions) {
  // Comes first so that the statuses below are compared in the default texts.
  LoadDefaultStatusTexts();
  const struct {
    const char* Pattern;
    bool Regex;
    const char* Status;
  } cases[] = {
      {"", true, ""},
      {"<Inc Nr", false, "* Invalid tag"},
      {"<Inc Nr", true, "* Invalid tag"},  // tags are checked first
      {"<Name>_<Inc Nr:1>", false, ""},
      {"(", false, ""},
      {"(", true, " * Error at 1: missing closing parenthesis"},
      {"^(\\d+)_<Name>$", true, ""},
      {"a{2,1}", true, " * Error at 5: numbers out of order in {} quantifier"},
      // an expression's own "(?<" is no tag
      {"(?<=é)t", true, ""},
      {"(?<first>\\w)\\k<first>", true, ""},
      {"(?<=é)t", false, "* Invalid tag"},
  };
  for (const auto& c : cases) EXPECT_EQ(PatternStatus(c.Pattern, c.Regex), c.Status) << c.Pattern;
}

}  // namespace
}  // namespace vant
