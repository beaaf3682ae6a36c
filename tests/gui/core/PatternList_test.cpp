#include "gui/core/PatternList.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/items/settings/AppPaths.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/MainTestSupport.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using PatternList = test::MainWindowTest;
using Strings = std::vector<std::string>;

TEST_F(PatternList, AddEditAndDelete) {
  MutableConfig().Patterns.Items = {"<Name>"};
  TPatternListEditor list;
  EXPECT_EQ(list.Patterns(), Strings{"<Name>"});
  EXPECT_EQ(list.Selected(), -1);
  EXPECT_FALSE(list.EditMode());

  // A new pattern is added and selected; the button then edits it.
  list.SetText("<Name>_<Inc Nr:1>");
  list.Apply();
  EXPECT_EQ(list.Patterns(), (Strings{"<Name>", "<Name>_<Inc Nr:1>"}));
  EXPECT_EQ(list.Selected(), 1);
  EXPECT_TRUE(list.EditMode());

  // Selecting an entry takes its text; Apply replaces it.
  list.Select(0);
  EXPECT_EQ(list.Text(), "<Name>");
  list.SetText("<Ext>");
  list.Apply();
  EXPECT_EQ(list.Patterns(), (Strings{"<Ext>", "<Name>_<Inc Nr:1>"}));

  // New: nothing selected, an empty edit; empty texts and duplicates are accepted.
  list.New();
  EXPECT_EQ(list.Text(), "");
  list.Apply();
  list.New();
  list.SetText("<Ext>");
  list.Apply();
  EXPECT_EQ(list.Patterns(), (Strings{"<Ext>", "<Name>_<Inc Nr:1>", "", "<Ext>"}));

  // Deleting keeps the place, or moves to the new last entry.
  list.Select(1);
  list.DeleteSelected();
  EXPECT_EQ(list.Selected(), 1);
  EXPECT_EQ(list.Text(), "");
  list.Select(2);
  list.DeleteSelected();
  EXPECT_EQ(list.Patterns(), (Strings{"<Ext>", ""}));
  EXPECT_EQ(list.Selected(), 1);
  list.DeleteSelected();
  list.DeleteSelected();
  EXPECT_TRUE(list.Patterns().empty());
  EXPECT_EQ(list.Selected(), -1);
  EXPECT_FALSE(list.EditMode());
  list.DeleteSelected();  // nothing selected: nothing happens
  list.Select(5);
  EXPECT_EQ(list.Selected(), -1);

  // Nothing reached the configuration.
  EXPECT_EQ(Config.Patterns.Items, Strings{"<Name>"});
}

TEST_F(PatternList, CommitSavesToConfigJson) {
  MutableConfig().Patterns.Items = {"a"};
  TPatternListEditor list;
  list.SetText("<Name> (<Inc Nr:1>)");
  list.Apply();
  list.Select(0);
  list.DeleteSelected();
  list.Commit();
  EXPECT_EQ(Config.Patterns.Items, Strings{"<Name> (<Inc Nr:1>)"});
  const auto saved = nlohmann::json::parse(test::ReadFile(GetAppPath(apConfigJson)));
  EXPECT_EQ(saved.at("patterns"), nlohmann::json::array({"<Name> (<Inc Nr:1>)"}));
}

}  // namespace
}  // namespace vant
