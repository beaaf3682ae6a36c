/*
 * Covers the base that all rename methods share: parsing the legacy key and value text, escaping
 * line breaks, converting enums and string lists, saving and loading a method, and finding a class
 * by name. Two small methods defined here stand in for real ones, so the results rest on the base
 * class and not on any real option set. Each has a static class record with its names, factory and
 * options, which the base reads through Class() when saving and loading. The table tests look the
 * same records up by name.
 */
#include "core/methods/BatchMethod.h"

#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "support/CaseNames.h"

namespace vant {
namespace {

// A minimal method: one option of its own, and a record of how it was applied.
class TTestMethod : public TBatchMethod {
 public:
  // Only declared here; the definition follows below because it needs the option table, which in
  // turn needs the complete class.
  static const TBatchMethodClass kClass;
  const TBatchMethodClass& Class() const override { return kClass; }
  void Apply(const TWorkList& items, bool testMode) override {
    // The counter shows whether Execute reached Apply at all, and the next two fields show what it
    // passed on. The items themselves are never touched, so null pointers in the list do no harm.
    ++applied;
    lastCount = items.size();
    lastTestMode = testMode;
  }
  std::string GetSummary() const override { return option; }

  std::string option;
  int applied = 0;
  size_t lastCount = 0;
  bool lastTestMode = false;
};

// Ties the key "option" to the member of that name. Saving and loading the field needs no other
// code in the class.
constexpr TMethodOption kTestOptions[] = {TextOption<&TTestMethod::option>("option")};
// The fields are the identifier written to files, the legacy class name, the caption, the factory
// and the options. The caption is "Other" on purpose: it is crossed with that of TOtherMethod so
// that the lookup test can tell captions from identifiers.
const TBatchMethodClass TTestMethod::kClass = {"test", "TRenMethod_Test", "Other", NewMethod<TTestMethod>,
                                               kTestOptions};

using TPairs = std::vector<std::pair<std::string, std::string>>;

// Copies the list into a plain vector, which can be compared with == and which gtest prints pair
// by pair when a case fails.
TPairs ToPairs(const TKeyValueList& list) {
  TPairs pairs;
  for (size_t i = 0; i < list.Count(); ++i) pairs.push_back(list[i]);
  return pairs;
}

struct ParseCase {
  const char* label;
  std::string line;
  TPairs expected;
};

class ParseKeyValueTextTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseKeyValueTextTest, ReadsPairs) {
  EXPECT_EQ(ToPairs(ParseKeyValueText(GetParam().line)), GetParam().expected);
}

// A value runs up to the next quote followed by a semicolon, so a quote or semicolon alone inside
// it is kept. A repeated key, compared without case, takes the later value but stays in its first
// position: ab=1, cd=2, ab=3 gives ab=3, cd=2. Empty and unclosed values store nothing. A first
// key of one character ends the reading after its pair, while a later one, such as c after aa and
// bb, is read normally.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseKeyValueTextTest,
    ::testing::Values(
        ParseCase{"SemicolonEscape", R"(methoddescription:"a$?$59$:$b";active:"1";)",
                  {{"methoddescription", "a;b"}, {"active", "1"}}},
        ParseCase{"QuoteEscape", R"(text:"say $?$34$:$hi$?$34$:$";)", {{"text", "say \"hi\""}}},
        ParseCase{"OpeningSequenceInsideValue", R"(ab:"x:"y";cd:"z";)", {{"ab", "x:\"y"}, {"cd", "z"}}},
        ParseCase{"DuplicateKeyKeepsLaterValue", R"(ab:"1";cd:"2";ab:"3";)", {{"ab", "3"}, {"cd", "2"}}},
        ParseCase{"DuplicateKeyIgnoresCase", R"(ab:"1";AB:"3";)", {{"ab", "3"}}},
        ParseCase{"EmptyValueStoresNothing", R"(ab:"";cd:"x";)", {{"cd", "x"}}},
        ParseCase{"FourCharacters", R"(a:"")", {}},
        ParseCase{"OneCharacterFirstKeyEndsAfterIt", R"(a:"1";bb:"2";)", {{"a", "1"}}},
        ParseCase{"TwoCharacterFirstKeyReadsAll", R"(aa:"1";bb:"2";c:"3";)", {{"aa", "1"}, {"bb", "2"}, {"c", "3"}}},
        ParseCase{"BlanksBetweenPairs", R"(aa:"1";   bb:"2";)", {{"aa", "1"}, {"bb", "2"}}},
        ParseCase{"UnclosedValue", R"(aa:"1)", {}},
        ParseCase{"UnclosedLastValue", R"(aa:"1";bb:"2)", {{"aa", "1"}}},
        ParseCase{"LineBreakEscapesStayRaw", R"(aa:"x$?$13$:$$?$10$:$y";)", {{"aa", "x$?$13$:$$?$10$:$y"}}},
        ParseCase{"NoPairs", "just some text", {}},
        ParseCase{"MultibyteValues", R"(ab:"Ärger;x";cd:"日本";)", {{"ab", "Ärger;x"}, {"cd", "日本"}}}),
    CaseLabel());

TEST(SettingsTextTest, LineBreakEscapesRoundTrip) {
  // Each character is escaped by itself, so "\r\n" becomes two sequences, 13 and then 10.
  // ParseKeyValueText leaves these two codes raw, so UnescapeLineBreaks has to be called
  // separately on the value.
  EXPECT_EQ(EscapeLineBreaks("a\r\nb\nc"), "a$?$13$:$$?$10$:$b$?$10$:$c");
  EXPECT_EQ(UnescapeLineBreaks(EscapeLineBreaks("a\r\nb\nc\r")), "a\r\nb\nc\r");
}

TEST(SettingsTextTest, JsonArraysOfStrings) {
  std::vector<std::string> lines = {"one", "", "drei ü"};
  TJson array = StringsToJSONArray(lines);
  EXPECT_EQ(array.dump(), R"(["one","","drei ü"])");
  EXPECT_EQ(JSONArrayToStrings(&array), lines);
  // The array is passed by pointer so that a missing key can be handed on as nullptr, which gives
  // an empty list.
  EXPECT_TRUE(JSONArrayToStrings(nullptr).empty());
  TJson mixed = TJson::parse(R"(["a", 5, true])");
  // Elements that are not strings are turned into their JSON text instead of being refused or
  // dropped.
  EXPECT_EQ(JSONArrayToStrings(&mixed), (std::vector<std::string>{"a", "5", "true"}));
}

TEST(ApplyToTest, Converters) {
  EXPECT_EQ(StrToApplyTo("NameAndExtension"), TApplyTo::NameAndExtension);
  EXPECT_EQ(StrToApplyTo("EXTENSION"), TApplyTo::Extension);
  // An empty text means the default, Name, and is not an error.
  EXPECT_EQ(StrToApplyTo(""), TApplyTo::Name);
  EXPECT_EQ(ApplyToToStr(TApplyTo::NameAndExtension), "nameandextension");
  try {
    StrToApplyTo("Both");
    // FAIL() records the failure and leaves the test, so a call that does not throw cannot pass
    // unnoticed.
    FAIL();
  } catch (const EVantError& e) {
    // The text is lowercased before it is compared, so the message shows "both" and not the "Both"
    // that was passed in.
    EXPECT_STREQ(e.what(), "ApplyTo not recognized (both)");
  }
  try {
    // The cast makes a value outside the named ones. It must raise an error that gives the number,
    // not return some text.
    ApplyToToStr(static_cast<TApplyTo>(3));
    FAIL();
  } catch (const EVantError& e) {
    EXPECT_STREQ(e.what(), "Unknown ApplyTo (3)");
  }
}

TEST(BatchMethodTest, SaveToJsonKeyOrder) {
  TTestMethod method;
  method.option = "o";
  // Comparing the dumped text checks the order of the keys as well as their values. An empty
  // description and an inactive condition are left out altogether, while "active" is always there.
  EXPECT_EQ(method.SaveToJSON().dump(), R"({"methodname":"test","active":true,"option":"o"})");

  method.Description = "d";
  method.Active = false;
  method.Condition.SetPattern("p");
  method.Condition.Field = TConditionField::Ext;
  method.Condition.SetMatchType(TConditionMatchType::Equals);
  method.Condition.NotMatching = true;
  method.Condition.SetActive(true);
  // The common keys come first and the method's own options last. Every part of the condition is
  // set here, so its full key order is fixed too.
  EXPECT_EQ(method.SaveToJSON().dump(),
            R"({"methodname":"test","description":"d","active":false,)"
            R"("condition":{"pattern":"p","field":"ext","match":"equals","notmatching":true,"active":true},)"
            R"("option":"o"})");

  // An inactive condition is not written, whatever it holds.
  method.Condition.SetActive(false);
  EXPECT_EQ(method.SaveToJSON().dump(), R"({"methodname":"test","description":"d","active":false,"option":"o"})");
}

TEST(BatchMethodTest, LoadFromJsonDefaultsAndRoundTrip) {
  TTestMethod method;
  // Starts from values that are not the defaults, so the checks show that missing keys reset the
  // description and the active flag instead of leaving old values behind.
  method.Description = "old";
  method.Active = false;
  method.LoadFromJSON(TJson::parse(R"({"methodname":"test"})"));
  EXPECT_EQ(method.Description, "");
  EXPECT_TRUE(method.Active);
  EXPECT_FALSE(method.Condition.Active());

  TTestMethod source;
  source.Description = "Ä note";
  source.Active = false;
  source.option = "x";
  source.Condition.SetPattern("jpg");
  source.Condition.Field = TConditionField::NewExt;
  source.Condition.SetActive(true);
  TTestMethod copy;
  copy.LoadFromJSON(source.SaveToJSON());
  // Compares what both would write, so a field that is lost in either direction shows up as a
  // difference.
  EXPECT_EQ(copy.SaveToJSON(), source.SaveToJSON());

  // A "condition" that is not an object leaves the condition as it is.
  copy.LoadFromJSON(TJson::parse(R"({"condition":"x"})"));
  EXPECT_TRUE(copy.Condition.Active());
}

// A missing "active" means on, for lines written without the key. If it is present, only "1" turns
// the method on, so "yes" counts as off.
TEST(BatchMethodTest, LoadLegacy) {
  struct Case {
    std::string line;
    bool active;
  } cases[] = {
      {R"(methodname:"test";methoddescription:"desc$?$59$:$x";option:"v";)", true},
      {R"(methodname:"test";methoddescription:"desc$?$59$:$x";active:"1";option:"v";)", true},
      {R"(methodname:"test";methoddescription:"desc$?$59$:$x";active:"0";option:"v";)", false},
      {R"(methodname:"test";methoddescription:"desc$?$59$:$x";active:"yes";option:"v";)", false},
  };
  for (const auto& c : cases) {
    TTestMethod method;
    // LoadLegacy takes the whole entry including its name, but the class is already settled by the
    // object it is called on.
    method.LoadLegacy(c.line);
    EXPECT_EQ(method.Active, c.active) << c.line;
    EXPECT_EQ(method.Description, "desc;x");
    EXPECT_EQ(method.option, "v");
  }
}

// Both conditions are checked by Execute itself, so a method's Apply can count on being active and
// having at least one item.
TEST(BatchMethodTest, ExecuteOnlyWhenActiveAndNotEmpty) {
  TTestMethod method;
  TWorkList empty;
  method.Execute(empty, false);
  EXPECT_EQ(method.applied, 0);

  TWorkList two(2, nullptr);  // Apply of the test method never dereferences items
  method.Active = false;
  method.Execute(two, false);
  EXPECT_EQ(method.applied, 0);

  method.Active = true;
  // Test mode does not stop the call. The flag is handed to Apply, which has to respect it.
  method.Execute(two, true);
  EXPECT_EQ(method.applied, 1);
  EXPECT_EQ(method.lastCount, 2u);
  EXPECT_TRUE(method.lastTestMode);
}

// Inherits everything but the class record. Without its own Class() it would report the identifier
// "test" and the table test could not tell the two apart.
class TOtherMethod : public TTestMethod {
 public:
  static const TBatchMethodClass kClass;
  const TBatchMethodClass& Class() const override { return kClass; }
};

// Lists no options, so the inherited `option` field would not be saved for this class.
const TBatchMethodClass TOtherMethod::kClass = {"other", "TRenMethod_Other", "Test", NewMethod<TOtherMethod>, {}};

TEST(BatchMethodTableTest, FindsByIdentifierThenLegacyNameThenCaption) {
  TBatchMethodTable table;
  table.Register(TTestMethod::kClass);
  table.Register(TOtherMethod::kClass);

  struct Case {
    const char* name;
    const char* expected;  // nullptr: not found
  } cases[] = {
      {"test", "test"},  {"TRenMethod_Other", "other"}, {"Other", "test"},  // caption of "test"
      {"Test", "other"},                                                   // caption of "other"
      {"TEST", nullptr}, {"", nullptr},                 {"trenmethod_test", nullptr},
  };
  for (const auto& c : cases) {
    // Names are matched exactly: "test" is an identifier, whereas "Test" is the caption of the
    // other class and finds that one. An empty name finds nothing.
    const TBatchMethodClass* cls = table.Find(c.name);
    if (c.expected == nullptr) {
      EXPECT_EQ(cls, nullptr) << c.name;
      // The table reports an unknown name with a null pointer. The error text for it comes from
      // TBatchMethodPersist::CreateMethodByName.
      EXPECT_EQ(table.Create(c.name), nullptr) << c.name;
    } else {
      ASSERT_NE(cls, nullptr) << c.name;
      EXPECT_EQ(cls->Name, c.expected);
      EXPECT_EQ(table.Create(c.name)->GetMethodName(), c.expected);
    }
  }
  ASSERT_EQ(table.Classes().size(), 2u);
  // Classes are listed in the order in which they were registered.
  EXPECT_EQ(table.Classes()[0].Name, "test");
}

}  // namespace
}  // namespace vant
