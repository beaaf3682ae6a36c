/*
 * Checks the option tables that drive how a batch method saves and loads its fields. A small
 * method made for the purpose goes through JSON and through the legacy line form, which differ in
 * key names, in strictness about numbers and in which options they carry. Further tests read a bad
 * number through the method-list reader and run over all registered methods. A default exists
 * twice, as the initial value of the field and in the table: a fresh object shows the first,
 * loading with a missing key gives the second, and the two must agree.
 */
#include "core/methods/MethodOptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/methods/BatchMethod.h"
#include "core/methods/BatchMethodPersist.h"
#include "core/methods/NameCollisionRules.h"
#include "platform/Errors.h"

namespace vant {
namespace {

enum class TShape : uint8_t { Round, Square, Pointed };
// Texts are found by the numeric value of the enum, so their order must match the enumerators. The
// word "Shape" in the next line opens the message for an unknown text.
constexpr std::string_view kShapeTexts[] = {"round", "square", "pointed"};
constexpr TOptionEnum kShapeEnum = {kShapeTexts, "Shape"};

// One option of every kind, with defaults that differ from the zero values.
class TAllKinds : public TBatchMethod {
 public:
  // Only declared here: the option table needs pointers to members of the finished class, so it
  // and this definition follow below.
  static const TBatchMethodClass kClass;
  const TBatchMethodClass& Class() const override { return kClass; }
  void Apply(const TWorkList&, bool) override {}
  std::string GetSummary() const override { return Start; }

  // These initial values must match the defaults in the option table. Changing one side alone
  // breaks the tests that compare a loaded object with a fresh one.
  std::string Start = "1";
  std::string Note;
  bool Flag = true;
  int32_t Count = 3;
  TShape Shape = TShape::Square;
  TApplyTo ApplyTo = TApplyTo::Name;
  std::vector<std::string> Terms;
  std::vector<std::string> Names;
  bool JSONOnly = false;
};

// The order of the rows is the order of the saved keys. "note" is called "comment" in the legacy
// form, the 1 for the shape is the index of "square", an empty "start" loads as "1", and
// "jsononly" is skipped by the legacy reader.
constexpr TMethodOption kAllKindsOptions[] = {
    TextOption<&TAllKinds::Start>("start", "1", kEmptyIsDefault),
    TextOption<&TAllKinds::Note>("note", "", kNoOptionFlags, "comment"),
    BoolOption<&TAllKinds::Flag>("flag", true),
    IntOption<&TAllKinds::Count>("count", 3),
    EnumOption<&TAllKinds::Shape>("shape", kShapeEnum, 1),
    ApplyToOption<&TAllKinds::ApplyTo>(),
    LinesOption<&TAllKinds::Terms>("terms"),
    LinesTextOption<&TAllKinds::Names>("names"),
    BoolOption<&TAllKinds::JSONOnly>("jsononly", false, kNotInLegacyForm),
};
const TBatchMethodClass TAllKinds::kClass = {"allkinds", "TRenMethod_AllKinds", "All kinds",
                                             NewMethod<TAllKinds>, kAllKindsOptions};

// The two line options hold the same kind of field but are stored differently: "terms" as a JSON
// array, "names" as a single text with a break after each line.
TEST(MethodOptionsTest, SavesInTableOrderAfterTheBaseKeys) {
  TAllKinds method;
  method.Terms = {"a", "b"};
  method.Names = {"x", "y"};
  EXPECT_EQ(method.SaveToJSON().dump(),
            R"({"methodname":"allkinds","active":true,"start":"1","note":"","flag":true,"count":3,)"
            R"("shape":"square","applyto":"name","terms":["a","b"],"names":"x\r\ny\r\n","jsononly":false})");
}

TEST(MethodOptionsTest, JSONRoundTripAndDefaultsForMissingKeys) {
  TAllKinds source;
  source.Start = "7";
  source.Note = "n";
  source.Flag = false;
  // The smallest 32-bit value is written as a subtraction because 2147483648 itself does not fit
  // an int, and the minus sign is applied only afterwards.
  source.Count = -2147483647 - 1;
  source.Shape = TShape::Pointed;
  source.ApplyTo = TApplyTo::NameAndExtension;
  source.Terms = {"a", "", "c"};
  source.Names = {"p", "q"};
  source.JSONOnly = true;
  TAllKinds copy;
  copy.LoadFromJSON(source.SaveToJSON());
  EXPECT_EQ(copy.SaveToJSON(), source.SaveToJSON());

  // Missing keys give the table's defaults, which here equal a fresh object's fields.
  copy.LoadFromJSON(TJson::parse(R"({"start": ""})"));
  // The copy still held the changed values from the first load, so this shows that every option is
  // reset. The empty "start" also ends up as "1", by its flag.
  EXPECT_EQ(copy.SaveToJSON(), TAllKinds().SaveToJSON());
}

TEST(MethodOptionsTest, LegacyFormUsesLegacyNamesAndLenientNumbers) {
  TAllKinds method;
  method.JSONOnly = true;
  // The encoded breaks stand for characters 13 and 10. As a pair they make one line break, not
  // two, and a single 10 works as well. The "note" entry has no effect because the legacy name of
  // that option is "comment".
  method.LoadLegacy(R"(methodname:"allkinds";start:"5";comment:"c";flag:"0";count:"12";shape:"Pointed";)"
                    R"(applyto:"extension";terms:"a$?$13$:$$?$10$:$b";names:"x$?$10$:$y";note:"ignored";)");
  EXPECT_EQ(method.Start, "5");
  EXPECT_EQ(method.Note, "c");
  EXPECT_FALSE(method.Flag);
  EXPECT_EQ(method.Count, 12);
  EXPECT_EQ(method.Shape, TShape::Pointed);
  EXPECT_EQ(method.ApplyTo, TApplyTo::Extension);
  EXPECT_EQ(method.Terms, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(method.Names, (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(method.JSONOnly);  // not in the legacy form: left as it was

  // Missing values and unreadable numbers give the defaults.
  for (const char* line : {R"(methodname:"allkinds";)", R"(methodname:"allkinds";count:"3.5";flag:"";)",
                           R"(methodname:"allkinds";count:"99999999999";)"}) {
    TAllKinds fresh;
    // The fields are set away from their defaults first. Otherwise a reader that ignored bad
    // values and left the field alone would pass too.
    fresh.Count = 0;
    fresh.Flag = false;
    fresh.Start = "x";
    fresh.LoadLegacy(line);
    // A fraction and a number too large for 32 bits both fall back to 3 without an error, whereas
    // the JSON reader rejects them.
    EXPECT_EQ(fresh.Count, 3) << line;
    EXPECT_TRUE(fresh.Flag) << line;
    EXPECT_EQ(fresh.Start, "1") << line;
  }
  TAllKinds bad;
  EXPECT_THROW(
      {
        try {
          bad.LoadLegacy(R"(methodname:"allkinds";shape:"oval";)");
        } catch (const EVantError& e) {
          EXPECT_STREQ(e.what(), "Shape not recognized (oval)");
          // Thrown again after the text is checked, since the surrounding macro needs to see the
          // exception itself.
          throw;
        }
      },
      EVantError);
}

// The check is on the value, not on how it is written: "2.0" is whole and loads as 2, while "1.5"
// fails. Both ends of the 32-bit range are accepted and one below the lower end is refused. A
// quoted number and a boolean are not converted.
TEST(MethodOptionsTest, JSONNumbersMustBeWhole32BitNumbers) {
  struct Case {
    const char* value;
    bool accepted;
    int32_t loaded;
  } cases[] = {
      {"0", true, 0},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483647", true, 2147483647},
      {"2.0", true, 2},
      {"1.5", false, 0},
      {"9999999999", false, 0},
      {"-2147483649", false, 0},
      {"18446744073709551615", false, 0},
      {"99999999999999999999999", false, 0},  // beyond 64 bits: read as a float, never cast
      {"-99999999999999999999999", false, 0},
      {"1e300", false, 0},
      {"\"3\"", false, 0},
      {"true", false, 0},
  };
  for (const auto& c : cases) {
    TAllKinds method;
    // The value is pasted in as raw JSON, so the parser picks its type just as it would for a
    // file.
    const TJson obj = TJson::parse(std::string(R"({"count": )") + c.value + "}");
    if (c.accepted) {
      method.LoadFromJSON(obj);
      EXPECT_EQ(method.Count, c.loaded) << c.value;
    } else {
      try {
        method.LoadFromJSON(obj);
        ADD_FAILURE() << c.value << " was accepted";
      } catch (const EVantError& e) {
        EXPECT_STREQ(e.what(), "\"count\" must be a whole number from -2147483648 to 2147483647") << c.value;
      }
    }
  }
}

// Through the method-list reader, the message names the method as well.
TEST(MethodOptionsTest, MethodListNamesTheKeyOfABadNumber) {
  // The reader adds its own opening and the method name to the message, so a user with a long list
  // can tell which entry is wrong.
  for (const char* value : {"1.5", "9999999999"}) {
    TMethodListData list;
    const std::string text = std::string(R"({"methods": [{"methodname": "replace", "occurrence": )") + value + "}]}";
    try {
      TBatchMethodPersist::LoadJSONFormat(text, list);
      ADD_FAILURE() << value << " was accepted";
    } catch (const EVantError& e) {
      EXPECT_STREQ(e.what(), "Method list file: \"occurrence\" of method replace must be a whole number from "
                             "-2147483648 to 2147483647")
          << value;
    }
  }
}

// Every built-in method: a fresh object saves its table's defaults, and loading an empty
// object or an empty legacy line gives exactly those.
TEST(MethodOptionsTest, EveryMethodsDefaultsAgreeWithItsFields) {
  for (const TBatchMethodClass& cls : BatchMethods().Classes()) {
    std::unique_ptr<TBatchMethod> fresh = cls.Create();
    ASSERT_EQ(fresh->GetMethodName(), cls.Name);
    // Taken from an untouched object, so these values come from the initial values of the fields.
    // The two loads below fill the same options from the table.
    const TJson defaults = fresh->SaveToJSON();
    std::unique_ptr<TBatchMethod> fromJSON = cls.Create();
    fromJSON->LoadFromJSON(TJson::object());
    EXPECT_EQ(fromJSON->SaveToJSON(), defaults) << cls.Name;
    std::unique_ptr<TBatchMethod> fromLegacy = cls.Create();
    fromLegacy->LoadLegacy(std::string("methodname:\"") + std::string(cls.Name) + "\";");
    EXPECT_EQ(fromLegacy->SaveToJSON(), defaults) << cls.Name;
    // After the base keys come option keys in table order; a method may leave out keys
    // that its current state does not use.
    std::vector<std::string> keys;
    for (auto it = defaults.begin(); it != defaults.end(); ++it) keys.push_back(it.key());
    // This index only moves forward. With options a, b, c and keys a, c it stops at a, passes over
    // b and stops at c. A key that is unknown or out of order sends it to the end of the table,
    // and the check fails.
    size_t option = 0;
    // Starts at 2 to skip the method name and the active flag, the base keys a fresh object saves.
    for (size_t i = 2; i < keys.size(); ++i) {
      while (option < cls.Options.size() && cls.Options[option].Key != keys[i]) ++option;
      EXPECT_LT(option, cls.Options.size()) << cls.Name << ": " << keys[i];
    }
  }
}

}  // namespace
}  // namespace vant
