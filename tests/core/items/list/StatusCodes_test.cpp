/*
 * Pins down the status code helpers: which codes count as success, which characters make a name
 * illegal, and which text belongs to a code. The code and name checks need no preparation, but the
 * text table is shared state, so its test clears and refills it in a fixed order and ends with the
 * built-in English texts loaded.
 */
#include "core/items/list/StatusCodes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/EngineServices.h"

namespace vant {
namespace {

TEST(StatusCodes, SuccessSets) {
  // The range runs past both ends of the success codes, so 99 and 131 must be refused, as must
  // gaps such as 101 and 126.
  for (int code = 90; code <= 140; ++code) {
    bool ok = code == 100 || code == 115 || code == 122 || code == 125 || code == 127 ||
              code == 128 || code == 129 || code == 130;
    EXPECT_EQ(IsOkCode(code), ok) << code;
    EXPECT_EQ(IsQualifiedOkCode(code), code >= 128 && code <= 130) << code;
  }
}

TEST(StatusCodes, IllegalNameCharacters) {
  for (char c : kIllegalNameChars) {
    EXPECT_TRUE(HoldsIllegalNameChar(std::string("a") + c + "b")) << c;
  }
  for (std::string_view name : {"", "photo_1.jpg", "\xE6\x97\xA5 (1)", "tab\there", "a\xFF"}) {
    EXPECT_FALSE(HoldsIllegalNameChar(name)) << name;
  }
}

TEST(StatusCodes, TextTable) {
  ClearStatusTexts();
  EXPECT_EQ(GetStatusText(116), "");
  LoadDefaultStatusTexts();
  EXPECT_EQ(GetStatusText(100), "OK");
  EXPECT_EQ(GetStatusText(102), "<>:\"/\\|*? is not supported in filenames");
  EXPECT_EQ(GetStatusText(103), "");
  EXPECT_EQ(GetStatusText(116), "Invalid tag");
  EXPECT_EQ(GetStatusText(130), "OK, collision rule applied");
  // Outside the table: empty, never an out-of-range read.
  EXPECT_EQ(GetStatusText(99), "");
  EXPECT_EQ(GetStatusText(131), "");
  EXPECT_EQ(GetStatusText(-5), "");
  struct TTagged : TEngineServices {
    std::string Translate(std::string_view id, std::string_view) const override { return "T:" + std::string(id); }
  } tagged;
  TEngineServicesScope scope(tagged);
  LoadStatusTexts();
  EXPECT_EQ(GetStatusText(102), "<>:\"/\\|*? T:err_102");
  EXPECT_EQ(GetStatusText(106), "");
  // The console's table stays English whatever is installed.
  LoadDefaultStatusTexts();
  EXPECT_EQ(GetStatusText(116), "Invalid tag");
}

}  // namespace
}  // namespace vant
