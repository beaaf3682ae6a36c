// The desktop program over names in every alphabet: the method lists of the vantc
// table (tests/support/NamesInEveryAlphabet.h) run through the run control as the
// Start button runs them, and the names on disk afterwards are the names vantc gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/items/settings/MutableConfig.h"
#include "gui/RunControlFixture.h"
#include "support/NamesInEveryAlphabet.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::AlphabetNames;
using test::kAlphabetNameCount;

class NamesInEveryAlphabetRun : public test::RunControlTest {
 protected:
  // A real batch of `methodList` over every name, each in a folder of its own, in a
  // fresh main window; the names on disk afterwards.
  std::vector<std::string> RunOver(const std::string& methodList) {
    TearDown();
    SetUp();
    MutableConfig().ExtensionChangeWarning = false;  // Replace over the whole name changes extensions
    test::WriteFile(home_ / "list.vant", methodList);
    controller_->LoadMethodsFile(home_ / "list.vant", false);
    const std::string base = files_ / std::to_string(++runs_) + "/";
    std::vector<std::string> paths;
    for (size_t i = 0; i < kAlphabetNameCount; ++i) {
      paths.push_back(base + std::to_string(i) + "/" + AlphabetNames()[i]);
      test::WriteFile(paths.back(), "");
    }
    controller_->AddToList(paths);
    control_->PreviewTimer().stop();
    control_->StartBatch();
    EXPECT_TRUE(windows_.ErrorQuestions.empty());
    std::vector<std::string> names;
    for (size_t i = 0; i < kAlphabetNameCount; ++i) {
      const std::vector<std::string> found = test::VisibleNames(base + std::to_string(i) + "/");
      names.push_back(found.size() == 1 ? found[0] : "(" + std::to_string(found.size()) + " names)");
    }
    return names;
  }

  int runs_ = 0;
};

TEST_F(NamesInEveryAlphabetRun, GivesTheNamesVantcGives) {
  for (const test::TAlphabetRow& row : test::AlphabetRows()) {
    if (row.Kind == test::TAlphabetKind::Filter) continue;  // a vantc option only
    SCOPED_TRACE(row.Label);
    const std::vector<std::string> names = RunOver(test::AlphabetMethodList(row));
    for (size_t i = 0; i < kAlphabetNameCount; ++i)
      EXPECT_EQ(names[i], test::OurName(row.PerlNames, row.Ours, i)) << AlphabetNames()[i];
  }
  for (const test::TCaseRow& row : test::CaseRows()) {
    SCOPED_TRACE(row.Label);
    const std::vector<std::string> names = RunOver(test::CaseMethodList(row));
    for (size_t i = 0; i < kAlphabetNameCount; ++i)
      EXPECT_EQ(names[i], test::OurName(row.PythonNames, row.Ours, i)) << AlphabetNames()[i];
  }
}

}  // namespace
}  // namespace vant
