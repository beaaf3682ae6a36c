#include "platform/SameName.h"

#include <gtest/gtest.h>

namespace vant {
namespace {

// One table for the three notions: what each one counts as the same name, and that its
// key agrees with its comparison.
TEST(SameNameTest, EachNotionDecidesItsOwnCases) {
  struct Case {
    const char* a;
    const char* b;
    bool exactly, asciiFolded, folded;
  };
  const Case cases[] = {
      {"photo.jpg", "photo.jpg", true, true, true},
      {"Photo.JPG", "photo.jpg", false, true, true},
      {"Ärger.txt", "ärger.txt", false, false, true},    // a letter beyond A to Z
      {"ΣΟΦΙΑ", "σοφιας", false, false, false},           // different lengths
      {"ΌΣΟΣ", "όσος", false, false, true},               // final sigma folds like sigma
      {"straße", "STRASSE", false, false, false},         // simple folding keeps "ß"
      {"a\xff.txt", "A\xff.TXT", false, true, true},      // an invalid byte passes as itself
      {"a\xff.txt", "a\xfe.txt", false, false, false},
      {"", "", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(SameNameExactly(c.a, c.b), c.exactly);
    EXPECT_EQ(SameNameAsciiFolded(c.a, c.b), c.asciiFolded);
    EXPECT_EQ(AsciiFoldedName(c.a) == AsciiFoldedName(c.b), c.asciiFolded);
    EXPECT_EQ(SameNameFolded(c.a, c.b), c.folded);
    EXPECT_EQ(FoldedName(c.a) == FoldedName(c.b), c.folded);
  }
}

}  // namespace
}  // namespace vant
