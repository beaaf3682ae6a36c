#include "platform/WildcardMask.h"

#include <gtest/gtest.h>

#include <string>

namespace vant {
namespace {

struct MatchCase {
  const char* mask;
  const char* name;
  bool match;
};

TEST(WildcardMask, MatchesWholeNames) {
  const MatchCase cases[] = {
      {"*", "", true},
      {"*", "anything.txt", true},
      {"", "", true},
      {"", "a", false},
      {"*.*", "README.", true},  // callers append "." to names without one
      {"*.*", "README", false},
      {"*.*", ".", true},
      {"*.*", "", false},
      {"*.*", "a\xFF.b", true},
      {"*.*", "\xE6\x97\xA5\xE6\x9C\xAC.txt", true},
      {"**.**", "a.b", true},
      {"*_*", "IMG_1.jpg", true},
      {"*_*", "IMG-1.jpg", false},
      {"*.jpg", "Photo.JPG", true},
      {"*.jpg", "photo.jpeg", false},
      {"*.jpg", "photo.jpg.txt", false},
      {"*jpg*", "a_jpg_b", true},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "aXXbYYcZ", false},
      {"a*b", "abab", true},  // the star must give back characters
      {"**x", "yyx", true},
      {"?", "", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c", "a\xC3\xA9" "c", true},          // "?" is one code point, not one byte
      {"a??c", "a\xC3\xA9" "c", false},
      {"a?c", "a\xFF" "c", true},              // an invalid byte counts as one character
      {"IMG_[0-9][0-9].*", "img_42.png", true},
      {"IMG_[0-9][0-9].*", "img_4x.png", false},
      {"[a-c]*", "Banana", true},              // ranges ignore A-Z case too
      {"[!a-c]*", "Banana", false},
      {"[!a-c]*", "date", true},
      {"[xyz-]", "-", true},                   // "-" before "]" is a plain character
      {"[[]*", "[draft]", true},               // no escape char: "[" only inside a set
      {"*]", "x]", true},
      {"[]", "a", false},                      // an empty set matches nothing
      {"\xC3\x84*", "\xC3\x84pfel", true},
      {"\xC3\xA4*", "\xC3\x84pfel", false},    // only A to Z fold
      {"[\xC3\xA0-\xC3\xBF]x", "\xC3\xA9x", true},  // a range of non-ASCII code points
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << "mask '" << c.mask << "' name '" << c.name << "'";
  }
}

TEST(WildcardMask, UnclosedSetIsInvalidAndMatchesNothing) {
  EXPECT_FALSE(IsValidMask("[abc"));
  EXPECT_FALSE(IsValidMask("*.[!"));
  EXPECT_FALSE(MatchesMask("[abc", "[abc"));
  EXPECT_TRUE(IsValidMask("*.[jJ]pg"));
  EXPECT_TRUE(IsValidMask("a]b"));
}

TEST(WildcardMask, LongNamesWithManyStarsStayFast) {
  // Exponential backtracking would never finish this; the one-star restart does.
  std::string name(5000, 'a');
  EXPECT_FALSE(MatchesMask(name, "*a*a*a*a*a*a*a*a*b"));
  EXPECT_TRUE(MatchesMask(name + "b", "*a*a*a*a*a*a*a*a*b"));
}

TEST(WildcardMaskList, SplitsAtSemicolonsAndTriesInOrder) {
  EXPECT_EQ(SplitMasks("*.jpg;*.png;"), (std::vector<std::string>{"*.jpg", "*.png"}));
  EXPECT_EQ(SplitMasks(" *.a ;;b"), (std::vector<std::string>{" *.a ", "b"}));
  EXPECT_TRUE(SplitMasks("").empty());

  TMaskList list("*.jpg;IMG*;*.png");
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.Match("img_1.png"), 1);
  EXPECT_EQ(list.Match("a.PNG"), 2);
  EXPECT_EQ(list.Match("a.gif"), -1);
  EXPECT_TRUE(list.IsValid());
  EXPECT_FALSE(TMaskList("*.jpg;[x").IsValid());
  EXPECT_FALSE(TMaskList("").Matches("a"));
}

}  // namespace
}  // namespace vant
