// Tag language core: preparation, validation, parameter syntax, expansion, lookup rules,
// padding and value cleaning. A private table of small tag methods isolates the parser
// from the families; a few cases go through the real table.
#include "core/items/tags/TagParser.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/items/tags/BatchValues.h"
#include "metadata/MetaData.h"

namespace vant {
namespace {

// Test tags: "echo" joins its parameters with ",", "fail" throws, "num" is numeric.
void Echo(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo&) {
  for (size_t i = 0; i < params.size(); ++i) value += (i ? "," : "") + params[i];
}
void Fail(TTagParser&, std::string&, const TTagParams&, int, TRenInfo&) {
  throw ETagError("bad");
}
void Twelve(TTagParser&, std::string& value, const TTagParams&, int, TRenInfo&) { value = "12"; }
void Index(TTagParser&, std::string& value, const TTagParams&, int index, TRenInfo&) {
  value = std::to_string(index);
}
void Raw(TTagParser&, std::string& value, const TTagParams& params, int, TRenInfo&) {
  value = params.empty() ? std::string() : params[0];
}

const TTagTable& TestTable() {
  static const TTagTable table = [] {
    TTagTable t;
    t.AddTag("echo", Echo, false);
    t.AddTag("fail", Fail, false);
    t.AddTag("num", Twelve, true, true);
    t.AddTag("text twelve", Twelve, false, true);
    t.AddTag("index", Index, false);
    t.AddTag("raw", Raw, false);
    return t;
  }();
  return table;
}

class TagParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetConfig();
    ResetBatchValues();
  }
  void TearDown() override {
    ResetConfig();
    ResetBatchValues();
  }

  std::string Expand(std::string_view pattern, int index = 0) {
    return parser_.ParseTags(TTagParser::SetPattern(pattern), index, item_);
  }

  TRenInfo item_{"/tmp/vant-tags/photo.jpg", true};
  TTagParser parser_{TestTable()};
};

TEST(TagPrepare, LowersNamesOnlyAndDropsControlCharacters) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"<NAME>", "<name>"},
      {"<Date:YYYY>", "<date:YYYY>"},             // parameters keep their case
      {"AB<Inc Nr:A:B>CD", "AB<inc nr:A:B>CD"},   // text outside tags too
      {"a\tb<I\nNC NR>\x1f", "ab<inc nr>"},       // control characters, inside and outside
      {"<ÄB>", "<Äb>"},                            // only A to Z
      {"<X>Y<Z", "<x>Y<z"},                        // an open "<" still lowers what follows
      {"x:Y<A:B:C>", "x:Y<a:B:C>"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PrepareTags(c.in), c.out) << c.in;
}

TEST(TagValidate, CountsBrackets) {
  struct Case {
    std::string_view pattern;
    int code;
  } cases[] = {
      {"", 100}, {"abc", 100}, {"<name>", 100}, {"<<name>", 116}, {"a>b", 116}, {"><", 100},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidateTags(c.pattern), c.code) << c.pattern;
}

TEST(TagParams, SplitsAndUnquotes) {
  struct Case {
    std::string_view text;
    TTagParams params;
  } cases[] = {
      {"", {}},
      {":", {"", ""}},
      {"a", {"a"}},
      {"a:b", {"a", "b"}},
      {" a : B ", {" a ", " B "}},
      {"\"a:b\":c", {"a:b", "c"}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\"abc", {"abc"}},          // unterminated: runs to the end
      {"\"a:b", {"a:b"}},
      {"\"a\"x:y", {"ax", "y"}},   // text after the closing quote is kept
      {"x\"y\"", {"x\"y\""}},      // a quote inside a parameter is plain text
      {"a::", {"a", "", ""}},
  };
  for (const Case& c : cases) {
    TTagParams params{"stale"};
    TTagParser::ParseParams(c.text, params);
    EXPECT_EQ(params, c.params) << c.text;
  }
}

TEST_F(TagParserTest, ExpandsTagsAndKeepsPlainText) {
  struct Case {
    std::string_view pattern, result;
  } cases[] = {
      {"abc", "abc"},
      {"a<", "a<"},
      {"a>b", "a>b"},
      {"a<>b", "ab"},                          // empty name: metadata look-up, absent
      {"<echo:x:y>", "x,y"},
      {"<echo:>", ""},
      {"<echo::>", ","},
      {"<echo:\"a:b\">", "a-b"},               // colon from the value replaced
      {"[<index>]<index", "[7]<index"},        // a "<" without ">" stays text
      {"<ECHO:p<q>", "p-q"},                   // the tag ends at the first ">"
      {"<unknown tag>", ""},
      {"<any num>", "12"},                     // first word dropped when the rest is a key
      {"<x y num>", ""},                       // only the first word is dropped
      {"<texttwelve>", "12"},                  // alias without blanks
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.pattern, 7), c.result) << c.pattern;
  EXPECT_EQ(item_.ErrorCode, 100);
}

// In a regular expression, "(?<" and the other syntax of the expression that holds "<"
// or ">" is the expression's, never a tag: it is neither lower-cased, nor counted, nor
// expanded. Every other "<" still starts a tag.
TEST_F(TagParserTest, ExpressionSyntaxWithBracketsIsNeverATag) {
  constexpr TTagSyntax kRegex = TTagSyntax::RegularExpression;
  struct Case {
    std::string_view pattern, prepared;
    int code;
    std::string_view expanded;
  } cases[] = {
      {"(?<=É)t", "(?<=É)t", 100, "(?<=É)t"},
      {"(?<!A)b", "(?<!A)b", 100, "(?<!A)b"},
      {"(?<Year>\\d+)_\\k<Year>", "(?<Year>\\d+)_\\k<Year>", 100, "(?<Year>\\d+)_\\k<Year>"},
      {"(?P<N>a)\\g<N>\\g<-1>", "(?P<N>a)\\g<N>\\g<-1>", 100, "(?P<N>a)\\g<N>\\g<-1>"},
      {"(?>a+)b", "(?>a+)b", 100, "(?>a+)b"},
      {"(?<=<ECHO:x>)y", "(?<=<echo:x>)y", 100, "(?<=x)y"},  // a tag inside a look-behind
      {"^<NUM>_(?<n>\\w)", "^<num>_(?<n>\\w)", 100, "^12_(?<n>\\w)"},
      {"\\(?<num>", "\\(?<num>", 100, "\\(?12"},     // an escaped "(" opens no group
      {"\\\\k<num>", "\\\\k<num>", 100, "\\\\k12"},  // nor does an escaped backslash
      {"a<b", "a<b", 116, "a<b"},
      {"(?<=a", "(?<=a", 100, "(?<=a"},
  };
  for (const Case& c : cases) {
    const std::string prepared = TTagParser::SetPattern(c.pattern, kRegex);
    EXPECT_EQ(prepared, c.prepared) << c.pattern;
    EXPECT_EQ(TTagParser::CheckBrackets(prepared, kRegex), c.code) << c.pattern;
    EXPECT_EQ(parser_.ParseTags(prepared, 0, item_, kRegex), c.expanded) << c.pattern;
  }
  // As plain text the same "<" are tags, as they always were.
  EXPECT_EQ(ValidateTags(PrepareTags("(?<=a)b")), 116);
  EXPECT_EQ(Expand("(?<num>x)"), "(?12x)");
}

TEST(TagValidate, BracketHintSaysHowToWriteALiteral) {
  constexpr TTagSyntax kRegex = TTagSyntax::RegularExpression;
  constexpr TTagSyntax kText = TTagSyntax::Text;
  EXPECT_EQ(TTagParser::BracketHint("a<b", kRegex),
            "\"<\" starts a tag such as <Name>; write \\x3C for a literal \"<\"");
  EXPECT_EQ(TTagParser::BracketHint("a>b", kRegex), "\">\" ends a tag such as <Name>; write \\x3E for a literal \">\"");
  EXPECT_EQ(TTagParser::BracketHint("a<b", kText),
            "\"<\" starts a tag such as <Name>; for a literal \"<\" use regular expressions and write \\x3C");
  EXPECT_EQ(TTagParser::BracketHint("<name>", kText), "");
  EXPECT_EQ(TTagParser::BracketHint("(?<=a)b", kRegex), "");
}

TEST_F(TagParserTest, FailingTagStaysAndOthersStillExpand) {
  item_.ErrorMessage = "of an earlier status";
  item_.ErrorCode = 100;
  EXPECT_EQ(Expand("<echo:a>_<FAIL:x>_<echo:b>"), "a_<fail:x>_b");
  EXPECT_EQ(item_.ErrorCode, 116);
  // The tag's status carries its own text, not a message left from before.
  EXPECT_EQ(item_.ErrorMessage, "");
}

TEST_F(TagParserTest, NumericTagsArePaddedByTheirFirstParameter) {
  struct Case {
    std::string_view pattern, result;
  } cases[] = {
      {"<num>", "12"},     {"<num:000>", "012"}, {"<num:5>", "00012"}, {"<num:1>", "12"},
      {"<num:x>", "12"},   {"<num:00000000000>", "12"},  // 11 zeros: no pad pattern
      {"<text twelve:5>", "12"},                            // not numeric
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.pattern), c.result) << c.pattern;
}

TEST_F(TagParserTest, ValuesAreCleanedForNames) {
  struct Case {
    std::string_view replaceChar, pattern, result;
  } cases[] = {
      {"-", "<raw:a/b>", "a-b"},
      {"-", "<raw:\"<>:\"\"/\\|*?\">", "---------"},
      {"_", "<raw:a/b>", "a_b"},
      {"", "<raw:a/b\\c>", "abc"},
      {"-", "<raw:\"a\tb\nc\">", "abc"},  // control characters in a value are dropped
  };
  for (const Case& c : cases) {
    MutableConfig().ReplaceChar = std::string(c.replaceChar);
    // The parameter text goes in unprepared so the control characters reach the value.
    TTagParams params;
    std::string_view pattern = c.pattern;
    TTagParser::ParseParams(pattern.substr(5, pattern.size() - 6), params);
    EXPECT_EQ(parser_.EvaluateTag("raw", params, 0, item_), c.result) << c.pattern;
  }
}

TEST_F(TagParserTest, InvalidUtf8InAValueIsRepaired) {
  EXPECT_EQ(parser_.EvaluateTag("raw", {"a\xff" "b\xc3"}, 0, item_), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  EXPECT_EQ(parser_.EvaluateTag("raw", {"été"}, 0, item_), "été");
}

TEST_F(TagParserTest, UnknownNamesReadMetadata) {
  item_.MetaData = std::make_unique<TMetaData>();
  item_.MetaData->AddValue("Track", "12");
  item_.MetaData->AddValue("Artist", "AC/DC");
  item_.MetaData->AddValue("ImgYear", "1999");
  item_.MetaData->AddValue("Album Artist", "Various");
  struct Case {
    std::string_view pattern, result;
  } cases[] = {
      {"<Track>", "12"},
      {"<Track:000>", "012"},         // metadata values are padded like numeric tags
      {"<Track:5>", "00012"},
      {"<Artist>", "AC-DC"},
      {"<ID3 Artist>", "AC-DC"},      // whole name absent: the rest after the first word
      {"<Album Artist>", "Various"},  // whole name first
      {"<imgyear>", "1999"},          // no blank-less alias: a metadata key
      {"<Artist:5>", "AC-DC"},        // already long enough
      {"<Missing:000>", ""},          // nothing to pad
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.pattern), c.result) << c.pattern;
  EXPECT_EQ(item_.ErrorCode, 100);
}

TEST(TagHelpers, PadTagValue) {
  struct Case {
    std::string_view value, param, result;
  } cases[] = {
      {"12", "000", "012"},   {"12", "5", "00012"},  {"12", "1", "12"},   {"123", "00", "123"},
      {"12", "0", "12"},      {"12", "05", "12"},    {"12", "abc", "12"}, {"12", "", "12"},
      {"7", "0000000000", "0000000007"},            {"-3", "000", "-03"},
      {"ab", "4", "00ab"},    {"é", "3", "0é"},      // width counts bytes
  };
  for (const Case& c : cases) EXPECT_EQ(PadTagValue(c.value, c.param), c.result) << c.value << " " << c.param;
}

TEST(TagHelpers, FormatTagInteger) {
  EXPECT_EQ(FormatTagInteger(7, {}), "7");
  EXPECT_EQ(FormatTagInteger(7, {"000"}), "007");
  EXPECT_EQ(FormatTagInteger(1234, {"00"}), "1234");
  EXPECT_EQ(FormatTagInteger(-5, {"000"}), "-005");
  EXPECT_EQ(FormatTagInteger(INT64_MIN, {}), "-9223372036854775808");
  EXPECT_EQ(FormatPaddedInteger(255, 4, 16), "00FF");
}

TEST(TagHelpers, ParseTagIntIsStrict) {
  struct Case {
    std::string_view text;
    bool ok;
    int64_t value;
  } cases[] = {
      {"0", true, 0},      {"42", true, 42},   {"+7", true, 7},     {"-7", true, -7},
      {"007", true, 7},    {"", false, 0},     {"-", false, 0},     {" 1", false, 0},
      {"1 ", false, 0},    {"1a", false, 0},   {"abc", false, 0},   {"0x10", false, 0},
      {"9223372036854775807", true, INT64_MAX},  {"9223372036854775808", false, 0},
      {"-9223372036854775808", true, INT64_MIN}, {"-9223372036854775809", false, 0},
  };
  for (const Case& c : cases) {
    int64_t value = 0;
    EXPECT_EQ(TryParseTagInt(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    } else {
      EXPECT_THROW(ParseTagInt(c.text), ETagError) << c.text;
    }
  }
}

TEST(TagTable, AliasesAndDuplicates) {
  TTagTable t;
  t.AddTag("inc nr", Twelve, true, true);
  t.AddTag("name", Twelve, false, true);  // no blank: no second key
  EXPECT_EQ(t.RegistrationCount(), 2u);
  EXPECT_EQ(t.KeyCount(), 3u);
  EXPECT_NE(t.Find("incnr"), nullptr);
  EXPECT_TRUE(t.Find("incnr")->Numeric);
  EXPECT_EQ(t.Find("Inc Nr"), nullptr);  // exact, lower-case keys
  EXPECT_THROW(t.AddTag("name", Twelve, false), std::logic_error);
}

class TagGlobalTest : public TagParserTest {};

TEST_F(TagGlobalTest, RealTableNamesAndAliases) {
  TRenInfo item("/tmp/vant-tags/photo.jpg", true);
  EXPECT_EQ(ReplaceTags(PrepareTags("<name>x<ext>"), 0, item), "photoxjpg");
  EXPECT_EQ(ReplaceTags(PrepareTags("<NAME>|<Name>"), 0, item), "photo|photo");
  EXPECT_EQ(ReplaceTags(PrepareTags("<inc nr>=<incnr>"), 0, item), "1=1");
  const TTagTable& table = TagTable();
  EXPECT_EQ(table.Find("imgyear"), nullptr);  // registered without an alias
  EXPECT_EQ(table.Names().front(), "ext");
}

TEST_F(TagGlobalTest, BadNumberLeavesThePreparedTag) {
  TRenInfo item("/tmp/vant-tags/photo.jpg", true);
  EXPECT_EQ(ReplaceTags(PrepareTags("a<Inc Nr:abc>b<Name>"), 0, item), "a<inc nr:abc>bphoto");
  EXPECT_EQ(item.ErrorCode, 116);
}

TEST(TagsReadFileInfo, OnlyNameAndNumberingTagsReadNothingMore) {
  const struct {
    const char* text;
    bool reads;
  } cases[] = {
      {"", false},
      {"plain text", false},
      {"a < b", false},  // no ">": text, not a tag
      {"photo_$1_<Inc Nr:1>", false},
      {"<NAME>-<Ext>_<incnr:3>_<Dec Nr>", false},
      {"<Dir Name:2>/<foldername>_<Rand Str:5>_<rand:1:9>_<Inc Roman>", false},
      {"<Substr:2:3>_<RSubstr:1:2>_<Word:2>_<Num Items>", false},
      {"<Inc Alpha><inc hex>", false},
      {"<FileSize>", true},
      {"<name>_<filesize kb>", true},
      {"<Img Year>-<Img Month>", true},
      {"<Inc NrDir:1>", true},  // numbers by the folder counts
      {"<Num Files>", true},
      {"<md5>", true},
      {"<CSV:2>", true},
      {"<Artist>", true},  // not a tag: a metadata look-up
      {"<na\nme>", false},  // control characters drop out of names, as when expanded
      {"x<<name>", true},   // a tag runs from its "<" to the first ">": "<name" is no tag
      {"(?<=IMG)_(\\d+)>", true},
  };
  for (const auto& c : cases) EXPECT_EQ(TagsReadFileInfo(c.text), c.reads) << c.text;
}

TEST(TagsMetaKeys, NamesTheKeysATextLooksUp) {
  const struct {
    const char* text;
    std::vector<std::string> keys;
  } cases[] = {
      {"photo_<Inc Nr:1>_<Name>", {}},
      {"<Img Year>-<Img Month>_<img subsec>", {}},  // the item's fields
      {"<Artist>", {"artist"}},
      {"<Exif Model:3>", {"exif model", "model"}},  // the part after the blank is tried too
      {"<id3 year>", {}},                           // "id3 year" is a tag
      {"<x img year>", {}},                         // "img year" is, after the blank
      {"<Img DateOriginal:yyyy>", {"DateTimeOriginal"}},
      {"<img timecreate>", {"CreateDate", "DateTimeDigitized"}},
      {"<FrameRate>_<Video Min>", {"FrameRate", "duration"}},
      {"a < b", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> keys;
    TagsMetaKeys(c.text, keys);
    EXPECT_EQ(keys, c.keys) << c.text;
  }
}

TEST_F(TagGlobalTest, FamiliesRegisterInOrder) {
  const TTagTable& table = TagTable();
  // Name, text and file tags first, then numbering and random tags.
  ASSERT_GE(table.RegistrationCount(), 29u);
  EXPECT_EQ(table.Names()[0], "ext");
  EXPECT_EQ(table.Names()[19], "sha1");
  EXPECT_EQ(table.Names()[20], "num items");
  EXPECT_EQ(table.Names()[28], "inc nrdir");
  // The date and media families follow; their test checks the full count.
}

}  // namespace
}  // namespace vant
