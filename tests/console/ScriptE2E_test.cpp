// End to end: vantc runs method lists holding the Script method over real files. A
// sound script renames; a script that fails anywhere, or never ends, renames nothing and
// gives exit code 3.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/VantcRun.h"

namespace vant {
namespace {

using test::ReadFile;
using test::VisibleNames;
using test::WriteFile;
using TNames = std::vector<std::string>;

// A method list renaming in place with a Replace method of `.txt` -> `.md` on the whole
// name, then the Script method.
std::string ScriptList(const std::string& script, const std::string& preScript = "",
                       const std::string& applyTo = "name") {
  nlohmann::ordered_json list = {
      {"batchmode", "rename"},
      {"namecollision.rule", "fail"},
      {"methods",
       {{{"methodname", "replace"}, {"active", true}, {"replace", ".txt"}, {"replacewith", ".md"},
         {"applyto", "nameandextension"}},
        {{"methodname", "script"},
         {"active", true},
         {"script", script},
         {"prescript", preScript},
         {"applyto", applyTo}}}},
  };
  return list.dump(2);
}

class ScriptE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(data_ + ".keep", "");
    WriteFile(work_ + "alpha.txt", "A");
    WriteFile(work_ + "beta.txt", "B");
  }

  test::TVantcResult Run(const std::string& list) {
    WriteFile(dir_ / "list.vant", list);
    return test::RunVantc({"-e", dir_ / "list.vant", "-f", "alpha.txt;beta.txt"}, work_, data_);
  }

  test::TempDir dir_;
  const std::string work_ = dir_ / "work/";
  const std::string data_ = dir_ / "data/";
};

TEST_F(ScriptE2ETest, ScriptNamesTheFiles) {
  const auto r = Run(ScriptList("return prefix + item.name.toUpperCase() + '_' + (index + 1); // numbered",
                                "var prefix = 'v' + app.itemCount + '-';"));
  EXPECT_EQ(r.Code, 0) << r.Out << r.Err;
  // The extension the Replace method gave stays.
  EXPECT_EQ(VisibleNames(work_), (TNames{"v2-ALPHA_1.md", "v2-BETA_2.md"}));
  EXPECT_EQ(ReadFile(work_ + "v2-BETA_2.md"), "B");
}

TEST_F(ScriptE2ETest, FailingScriptRenamesNothing) {
  const struct {
    const char* label;
    const char* script;
    const char* message;
  } cases[] = {
      {"Throws", "if (index == 1) throw new Error('stop here'); return 'x' + index;", "Invalid script: Error: stop here"},
      {"NeverEnds", "while (true) {}", "Invalid script: Script timeout: Running time: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto r = Run(ScriptList(c.script));
    EXPECT_EQ(r.Code, 3) << r.Out << r.Err;
    // The result line of alpha.txt begins with the message (the time-out's milliseconds vary).
    const size_t alpha = r.Out.find(", \"" + work_ + "alpha.txt\"");
    const size_t line = r.Out.rfind("\nResult: ", alpha);
    ASSERT_NE(alpha, std::string::npos) << r.Out;
    EXPECT_EQ(r.Out.compare(line + 1, 8 + std::strlen(c.message), "Result: " + std::string(c.message)), 0) << r.Out;
    EXPECT_NE(r.Out.find("\nOK: 0\nFailed: 2\n"), std::string::npos) << r.Out;
    EXPECT_EQ(VisibleNames(work_), (TNames{"alpha.txt", "beta.txt"}));
  }
}

}  // namespace
}  // namespace vant
