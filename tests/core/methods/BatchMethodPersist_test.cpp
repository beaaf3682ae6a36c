/*
 * Checks how a batch rename setup (a method list, its name collision rule and the batch settings)
 * is written to a JSON file and read back, and how the older section-based form is read. The
 * fixture installs a small method table and keeps one TMethodListData, prefilled as a caller would
 * have it. Most tests write bytes to a temporary file, load it into that list and then look at
 * what changed, what was warned about or which error came out. Loading works in a fixed order of
 * methods, rule, batch mode and pair renaming, so a failure part way leaves the earlier parts
 * filled in.
 */
#include "core/methods/BatchMethodPersist.h"

#include <dirent.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/methods/BatchMethod.h"
#include "core/methods/MethodList.h"
#include "core/methods/MethodNewName.h"
#include "core/methods/MethodReplace.h"
#include "core/methods/NameCollisionRules.h"
#include "platform/EngineServices.h"
#include "platform/Errors.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// The table holds just the three classes the tests name, so a result does not depend on what else
// the program registers. The table is set through a static pointer and therefore affects every use
// of TBatchMethodPersist while a test runs.
class BatchMethodPersistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.Register(TBatchMethodNewName::kClass);
    table_.Register(TBatchMethodReplace::kClass);
    table_.Register(TBatchMethodList::kClass);
    TBatchMethodPersist::SetMethodTable(&table_);
  }
  // The pointer set in SetUp refers to a member of this fixture, so it must be cleared before the
  // fixture is destroyed. With nullptr the loader finds the classes of BatchMethods() again.
  void TearDown() override {
    TBatchMethodPersist::SetMethodTable(nullptr);
  }

  // Loads `bytes` as a file into the fixture's variables.
  void Load(std::string_view bytes) {
    // Goes through a real file, so decoding and the file name in error texts are exercised too.
    // Loading fills `list` in place, and exceptions pass through to the test.
    WriteFile(dir / "list.vant", bytes);
    TBatchMethodPersist::LoadMethodFile(dir / "list.vant", list);
  }
  // Turns an EVantError into its text so that a table of cases can compare it. A load that
  // succeeds gives "(no error)", which matches no expected message and so fails the comparison
  // readably.
  std::string LoadError(std::string_view bytes) {
    try {
      Load(bytes);
    } catch (const EVantError& e) {
      return e.what();
    }
    return "(no error)";
  }
  // Dereferences the rule, so call it only after a load that got as far as creating one. In a
  // fresh fixture the pointer is null.
  std::string RuleId() const { return std::string(TNameCollisionRuleManager().GetRuleInfoFor(*rule).Id); }

  // What the caller passes in: its own batch settings, which the file may replace.
  static TMethodListData CallersList() {
    // Rule is left unset, which lets the tests see that loading supplies one.
    TMethodListData list;
    list.BatchMode = TBatchMode::Move;
    list.OutputFolder = "/caller/out/";
    list.PairRename = true;
    return list;
  }

  TempDir dir;
  // Must stay above the references below: members are initialized in declaration order, and those
  // bind to parts of this object.
  TMethodListData list = CallersList();
  TBatchMethods& methods = list.Methods;
  std::unique_ptr<TNameCollisionRule>& rule = list.Rule;
  TBatchMode& mode = list.BatchMode;
  std::string& outputFolder = list.OutputFolder;
  bool& pairRename = list.PairRename;

 private:
  TBatchMethodTable table_;
};

// Works for ASCII only, since each character becomes one 16-bit unit with a zero high byte. "be"
// in big-endian order gives FE FF 00 62 00 65. The zeros are appended one by one because a plain
// string literal would end at the first of them.
std::string Utf16(std::string_view ascii, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    if (bigEndian) out.push_back('\0');
    out.push_back(c);
    if (!bigEndian) out.push_back('\0');
  }
  return out;
}

TEST_F(BatchMethodPersistTest, SavedFileLoadsBackTheSameStack) {
  TBatchMethods saved;
  auto newName = std::make_unique<TBatchMethodNewName>();
  newName->Mask = "<Inc Nr:1> ü";
  newName->Description = "number them";
  saved.push_back(std::move(newName));
  auto replace = std::make_unique<TBatchMethodReplace>();
  replace->Replace = "a";
  replace->ReplaceWith = "b";
  // Active defaults to true, so only a saved false shows that the flag makes the trip. The
  // condition is switched on for the same reason: an inactive one is not written.
  replace->Active = false;
  replace->Condition.SetActive(true);
  replace->Condition.SetPattern("x");
  saved.push_back(std::move(replace));
  TNameCollisionRuleAppendPattern savedRule;
  savedRule.Separator = "-";
  savedRule.Pattern = "<Inc Nr>";

  TBatchMethodPersist::SaveMethodFile(dir / "list.vant", saved, savedRule, TBatchMode::Copy, "/target/", false);
  const std::string text = ReadFile(dir / "list.vant");
  // Compares the start of the file as exact text, which pins the order of the keys, the
  // indentation and the program version. The separator and pattern appear because this rule uses
  // both, the output folder because the mode is Copy.
  const std::string header =
      "{\n  \"type\": \"preset\",\n  \"program\": \"Vantrel 4.04\",\n  \"version\": 4040000,\n"
      "  \"batchmode\": \"copy\",\n  \"outputfolder\": \"/target/\",\n  \"pairrename\": false,\n"
      "  \"namecollision.rule\": \"append_pattern\",\n  \"namecollision.separator\": \"-\",\n"
      "  \"namecollision.pattern\": \"<Inc Nr>\",\n  \"methods\": [\n"
      "    {\n      \"methodname\": \"newname\",\n";
  EXPECT_EQ(text.substr(0, header.size()), header);

  // Both values differ from the saved ones, Copy and false, so the checks below pass only if
  // loading really overwrites them.
  mode = TBatchMode::Rename;
  pairRename = true;
  TBatchMethodPersist::LoadMethodFile(dir / "list.vant", list);
  // Stops the test on a wrong count, because the loop below uses the same index for `saved`.
  ASSERT_EQ(methods.size(), 2u);
  // Every key written is read.
  EXPECT_EQ(list.Warnings, std::vector<std::string>{});
  // Compares the methods by the JSON they write, which covers their class, description, active
  // flag, condition and own options in one go.
  for (size_t i = 0; i < methods.size(); ++i) EXPECT_EQ(methods[i]->SaveToJSON(), saved[i]->SaveToJSON());
  EXPECT_EQ(RuleId(), "append_pattern");
  EXPECT_EQ(rule->Separator, "-");
  EXPECT_EQ(rule->Pattern, "<Inc Nr>");
  EXPECT_EQ(mode, TBatchMode::Copy);
  EXPECT_EQ(outputFolder, "/target/");
  EXPECT_FALSE(pairRename);
  // Written atomically: nothing but the file is left in the folder.
  DIR* d = ::opendir(dir.Path().c_str());
  // Names that begin with a dot are skipped, which leaves out the "." and ".." entries that
  // readdir also returns.
  int entries = 0;
  while (dirent* e = ::readdir(d)) entries += e->d_name[0] != '.';
  ::closedir(d);
  EXPECT_EQ(entries, 1);
}

// A hand-written "newname" where New name reads "mask" left the method doing nothing,
// without a word.
TEST_F(BatchMethodPersistTest, KeysNoMethodReadsAreNamedOnceEach) {
  Load(R"({"methods": [{"methodname": "newname", "newname": "x<Name>", "active": true},
                       {"methodname": "replace", "replace": "a", "Replace": "c", "mask": "m", "replacewith": "b"}]})");
  ASSERT_EQ(methods.size(), 2u);
  // Key names are case-sensitive, so "Replace" is reported beside the valid "replace". "mask" is
  // an option of newname but not of replace, so a key is judged by the class of its own method.
  // Methods are counted from 1.
  EXPECT_EQ(list.Warnings,
            (std::vector<std::string>{
                "Method list file: key \"newname\" of method 1 (newname) is not known and was ignored",
                "Method list file: key \"Replace\" of method 2 (replace) is not known and was ignored",
                "Method list file: key \"mask\" of method 2 (replace) is not known and was ignored"}));
}

// A misspelt key of the file itself left its setting at the default without a word, while
// a misspelt key of a method was named.
TEST_F(BatchMethodPersistTest, KeysOfTheFileItReadsNoneOfAreNamedOnceEach) {
  Load(R"({"namecollision.rul": "append_number", "Batchmode": "move", "pairrename": false,
           "methods": [{"methodname": "replace", "replace": "a", "replacewith": "b", "Mask": "m"}]})");
  // Warnings about the file's own keys carry no method number and come before those about methods.
  // Within the file they follow the order in which the keys stand there.
  EXPECT_EQ(list.Warnings, (std::vector<std::string>{
                               "Method list file: key \"namecollision.rul\" is not known and was ignored",
                               "Method list file: key \"Batchmode\" is not known and was ignored",
                               "Method list file: key \"Mask\" of method 1 (replace) is not known and was ignored"}));
  // The caller's value was true, so this shows that valid keys are still applied when others in
  // the same file are ignored.
  EXPECT_FALSE(list.PairRename);
}

TEST_F(BatchMethodPersistTest, EveryKeyTheProgramsWriteIsKnown) {
  // Replaces the fixture's three-class table with the program's own, because the loop below goes
  // through all classes of BatchMethods().
  TBatchMethodPersist::SetMethodTable(nullptr);
  for (const TBatchMethodClass& cls : BatchMethods().Classes()) {
    // Some entries may have no factory. They cannot be built, so there is nothing to save.
    if (cls.Create == nullptr) continue;
    std::unique_ptr<TBatchMethod> method = cls.Create();
    // Description and condition are written only when set, so they are filled in here to bring
    // their keys into the file as well.
    method->Description = "described";
    method->Condition.SetActive(true);
    method->Condition.SetPattern("x");
    TJson element = method->SaveToJSON();
    // Files of the previous version name New case's case by its text.
    if (cls.Name == "newcase") element["casetype"] = "lowercase";
    // Each class starts with empty lists, so a warning found below belongs to the class named in
    // the failure message.
    list.Methods.clear();
    list.Warnings.clear();
    Load(TJson{{"methods", TJson::array({element})}}.dump());
    EXPECT_TRUE(list.Warnings.empty()) << cls.Name << ": " << ::testing::PrintToString(list.Warnings);
  }
}

// A rule writes only the settings it uses: fail and ignore neither, the two numbering rules a
// separator, append_pattern and newname both. Adding a rule means adding a row here.
TEST_F(BatchMethodPersistTest, RuleKeysWrittenPerRule) {
  struct Case {
    const char* id;
    bool separator;
    bool pattern;
  };
  const Case cases[] = {{"fail", false, false},         {"ignore", false, false},
                        {"append_number", true, false}, {"append_imgsubsec", true, false},
                        {"append_pattern", true, true}, {"newname", true, true}};
  TNameCollisionRuleManager manager;
  for (const Case& c : cases) {
    std::unique_ptr<TNameCollisionRule> r = manager.CreateRule(manager.FindRuleByName(c.id));
    // Rename mode leaves the files where they are, so the folder passed in must not reach the
    // text. In Copy mode it does, as the header in the first test shows.
    std::string text = TBatchMethodPersist::ToJSONText({}, *r, TBatchMode::Rename, "/ignored/", true);
    EXPECT_EQ(text.find("namecollision.separator") != std::string::npos, c.separator) << c.id;
    EXPECT_EQ(text.find("namecollision.pattern") != std::string::npos, c.pattern) << c.id;
    EXPECT_EQ(text.find("outputfolder"), std::string::npos) << c.id;
  }
}

TEST_F(BatchMethodPersistTest, MissingOrEmptySettingsKeepTheCallersValues) {
  // An empty batch mode counts as missing and keeps Move. The rule is the exception to keeping the
  // caller's values: with no rule in the file the list still ends up with a "fail" rule, whose
  // separator is "_".
  Load(R"({"batchmode": "", "methods": []})");
  EXPECT_EQ(mode, TBatchMode::Move);
  EXPECT_EQ(outputFolder, "/caller/out/");
  EXPECT_TRUE(pairRename);
  EXPECT_EQ(RuleId(), "fail");
  EXPECT_EQ(rule->Separator, "_");

  // An unknown rule name quietly gives "fail", whereas an unknown batch mode is an error. The mode
  // is matched without regard to case.
  Load(R"({"methods": [], "namecollision.rule": "no_such_rule", "batchmode": "RENAME"})");
  EXPECT_EQ(RuleId(), "fail");
  EXPECT_EQ(mode, TBatchMode::Rename);
}

TEST_F(BatchMethodPersistTest, LegacyFormWithByteOrderMark) {
  // The byte order mark must be skipped before the first section can be recognised. The three
  // entries name their class in the three accepted ways: legacy class name, identifier and
  // caption. The line starting with a semicolon is not counted as a method.
  Load(
      "\xEF\xBB\xBF[methods]\r\n"
      "0=methodname:\"TRenMethod_Replace\";replace:\"a\";replacewith:\"b$?$59$:$\";casesensitive:\"1\";\r\n"
      "1=methodname:\"newname\";methoddescription:\"desc\";mask:\"x\";active:\"0\";\r\n"
      "; a comment\r\n"
      "2=methodname:\"New Name\";mask:\"y\";\r\n"
      "[namecollision]\r\nrule=append_number\r\nseparator=-\r\n"
      "[header]\r\nbatchmode=copy\r\noutputfolder=/legacy/\r\npairrename=0\r\n");
  ASSERT_EQ(methods.size(), 3u);
  auto* replace = dynamic_cast<TBatchMethodReplace*>(methods[0].get());
  ASSERT_NE(replace, nullptr);
  // The sequence $?$59$:$ stands for character 59, the semicolon, so "b$?$59$:$" is read as "b;".
  EXPECT_EQ(replace->ReplaceWith, "b;");
  EXPECT_TRUE(replace->CaseSensitive);
  EXPECT_TRUE(replace->Active);  // "active" missing
  auto* second = dynamic_cast<TBatchMethodNewName*>(methods[1].get());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Description, "desc");
  EXPECT_FALSE(second->Active);
  ASSERT_NE(dynamic_cast<TBatchMethodNewName*>(methods[2].get()), nullptr);
  EXPECT_EQ(RuleId(), "append_number");
  EXPECT_EQ(rule->Separator, "-");
  EXPECT_EQ(mode, TBatchMode::Copy);
  EXPECT_EQ(outputFolder, "/legacy/");
  EXPECT_FALSE(pairRename);
}

TEST_F(BatchMethodPersistTest, EncodingsOfTheWholeFile) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string mask;
  };
  // The UTF-16 cases are told by their byte order mark, the other two carry none. A lone E9 before
  // a quote is not valid UTF-8, so that file is read as Windows-1252 and its é becomes the two
  // bytes C3 A9.
  const Case cases[] = {
      {"UTF-16LE JSON", Utf16(R"({"methods": [{"methodname": "newname", "mask": "le"}]})", false), "le"},
      {"UTF-16BE legacy", Utf16("[methods]\r\n0=methodname:\"newname\";mask:\"be\";\r\n", true), "be"},
      {"Windows-1252 legacy", "[methods]\n0=methodname:\"newname\";mask:\"caf\xE9\";\n", "caf\xC3\xA9"},
      {"UTF-8 JSON", "{\"methods\": [{\"methodname\": \"newname\", \"mask\": \"caf\xC3\xA9\"}]}", "caf\xC3\xA9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    methods.clear();
    Load(c.bytes);
    ASSERT_EQ(methods.size(), 1u);
    // Casting to a reference throws std::bad_cast on a wrong class, so the test fails instead of
    // reading through a null pointer.
    EXPECT_EQ(dynamic_cast<TBatchMethodNewName&>(*methods[0]).Mask, c.mask);
  }
}

// Zero or one byte is too short to be either form and is accepted as an empty list. By contrast,
// "{}" is complete JSON and is refused for having no methods.
TEST_F(BatchMethodPersistTest, TinyFileLoadsNothingButLeavesAFailRule) {
  for (std::string_view bytes : {std::string_view(), std::string_view("[")}) {
    // Removes the rule left by the previous pass, so the one found below must come from this load.
    rule.reset();
    Load(bytes);
    EXPECT_TRUE(methods.empty());
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(RuleId(), "fail");
    EXPECT_EQ(mode, TBatchMode::Move);
    EXPECT_EQ(outputFolder, "/caller/out/");
  }
}

TEST_F(BatchMethodPersistTest, BrokenFilesSayWhatIsWrong) {
  struct Case {
    std::string bytes;
    std::string message;  // the error's text, or its end for parser errors
  };
  // Values are checked by JSON type and not converted: "1" or 1 is no boolean here, although the
  // legacy form does write flags as text. "[1, 2]" starts with a bracket like a legacy section but
  // is still taken as JSON. A legacy line without an equals sign yields a method with an empty
  // name.
  const Case cases[] = {
      {R"({})", "Method list file holds no methods"},
      {R"([1, 2])", "Method list file is not a JSON object"},
      {R"({"methods": {}})", "Method list file: \"methods\" must be a list"},
      {R"({"methods": [3]})", "Method list file: \"methods\" entry must be an object"},
      {R"({"methods": [{"methodname": "nope"}]})", "Unknown method (nope)"},
      {R"({"methods": [{"mask": "x"}]})", "Unknown method ()"},
      {R"({"methods": [{"methodname": 7}]})", "Method list file: \"methodname\" must be a text"},
      {R"({"methods": [{"methodname": "replace", "casesensitive": "1"}]})",
       "Method list file: \"casesensitive\" of method replace must be true or false"},
      {R"({"methods": [{"methodname": "newname", "condition": {"active": 1}}]})",
       "Method list file: \"active\" of method newname must be true or false"},
      {R"({"methods": [], "pairrename": "yes"})", "Method list file: \"pairrename\" must be true or false"},
      {R"({"methods": [], "namecollision.rule": ["fail"]})",
       "Method list file: \"namecollision.rule\" must be a text"},
      {R"({"methods": [], "batchmode": "sideways"})", "Batch mode not recognized (sideways)"},
      {R"({"methods": [{"methodname": "newname", "applyto": "everything"}]})",
       "ApplyTo not recognized (everything)"},
      {"[methods]\nno equals sign\n", "Unknown method ()"},
  };
  for (const Case& c : cases) {
    methods.clear();
    EXPECT_EQ(LoadError(c.bytes), c.message) << c.bytes;
  }
  std::string parserError = LoadError(R"({"methods": [)");
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // message begins with the path of the file. The rest is the parser's own wording, of which only
  // "parse error" is relied on.
  EXPECT_EQ(parserError.rfind(dir / "list.vant: ", 0), 0u) << parserError;
  EXPECT_NE(parserError.find("parse error"), std::string::npos) << parserError;
}

// ~100,000 nested arrays (200 KB) overflowed the stack while the methods were built.
TEST_F(BatchMethodPersistTest, DeeplyNestedListIsRefusedBeforeItIsBuilt) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The first text nests under a key that nothing reads, the second inside a method's condition.
  // Both must hit the limit, so the depth is checked for the whole file and not just for the parts
  // that are used.
  for (const std::string& bytes : {R"({"x": )" + deep + R"(, "methods": []})",
                                   R"({"methods": [{"methodname": "newname", "condition": {"x": )" + deep + "}}]}"}) {
    methods.clear();
    EXPECT_EQ(LoadError(bytes), "Method list file: JSON nested deeper than 64 levels");
    EXPECT_TRUE(methods.empty());
  }
}

TEST_F(BatchMethodPersistTest, WhatLoadedBeforeAnErrorStays) {
  // The first method is already in the list when the second one fails. The rule is read after the
  // methods, so it is still null.
  EXPECT_EQ(LoadError(R"({"methods": [{"methodname": "newname"}, {"methodname": "nope"}]})"), "Unknown method (nope)");
  EXPECT_EQ(methods.size(), 1u);
  EXPECT_EQ(rule, nullptr);

  methods.clear();
  // Here the methods and the rule load, then the batch mode fails. Pair renaming comes after it,
  // so the file's false is never applied and the caller's true remains.
  EXPECT_EQ(LoadError(R"({"methods": [{"methodname": "list"}], "namecollision.rule": "ignore",
                         "batchmode": "bad", "pairrename": false})"),
            "Batch mode not recognized (bad)");
  EXPECT_EQ(methods.size(), 1u);
  EXPECT_EQ(RuleId(), "ignore");
  EXPECT_EQ(mode, TBatchMode::Move);
  EXPECT_TRUE(pairRename);
}

TEST_F(BatchMethodPersistTest, MethodsByIdentifierLegacyClassNameOrCaption) {
  struct Case {
    const char* name;
    const char* identifier;  // nullptr: unknown
  };
  // All three kinds of name are matched exactly, so "NEWNAME" and "new name" find nothing although
  // they differ from valid names only in case.
  const Case untranslated[] = {{"newname", "newname"}, {"TRenMethod_NewName", "newname"}, {"New Name", "newname"},
                               {"Replace", "replace"}, {"NEWNAME", nullptr},              {"new name", nullptr}};
  for (const Case& c : untranslated) {
    if (c.identifier == nullptr) {
      EXPECT_THROW(TBatchMethodPersist::CreateMethodByName(c.name), EVantError) << c.name;
    } else {
      EXPECT_EQ(TBatchMethodPersist::CreateMethodByName(c.name)->GetMethodName(), c.identifier) << c.name;
    }
  }
  // A translated program knows its own captions, no longer the English ones.
  struct TGerman : TEngineServices {
    std::string Translate(std::string_view id, std::string_view fallback) const override {
      // Translates a single caption and returns the English fallback for the rest.
      return id == "methodname_newname" ? std::string("Neuer Name") : std::string(fallback);
    }
  } german;
  // `german` is declared first so that it outlives `use`, since locals are destroyed in reverse
  // order.
  TEngineServicesScope use(german);
  EXPECT_EQ(TBatchMethodPersist::CreateMethodByName("Neuer Name")->GetCaption(), "Neuer Name");
  // Identifier and legacy class name do not depend on the language, which is why files that use
  // them load in any translation. A caption is valid only in the language that is active.
  EXPECT_EQ(TBatchMethodPersist::CreateMethodByName("Neuer Name")->GetMethodName(), "newname");
  EXPECT_EQ(TBatchMethodPersist::CreateMethodByName("TRenMethod_NewName")->GetMethodName(), "newname");
  try {
    TBatchMethodPersist::CreateMethodByName("New Name");
    ADD_FAILURE() << "no error";
  } catch (const EVantError& e) {
    EXPECT_STREQ(e.what(), "Unknown method (New Name)");
  }
}

}  // namespace
}  // namespace vant
