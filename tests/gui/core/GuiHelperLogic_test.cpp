#include "gui/core/GuiHelperLogic.h"

#include <gtest/gtest.h>

#include "core/items/list/BatchList.h"
#include "core/items/settings/Config.h"
#include "gui/FakeUi.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "platform/ItemCount.h"
#include "support/TempDir.h"

namespace vant {
namespace {

TEST(GuiHelperLogic, EditorFontIsTheFirstInstalledElseTheSystemFixedFont) {
  const QString fixed = QStringLiteral("DejaVu Sans Mono");
  struct Case {
    QStringList installed;
    QString chosen;
  } cases[] = {
      {{"Arial", "Consolas", "DejaVu Sans"}, "Consolas"},
      {{"consolas", "andale mono"}, "andale mono"},
      {{"Consolas", "Menlo", "Andale Mono"}, "Menlo"},
      {{"Arial", "Consolas Nerd Font"}, fixed},
      {{}, fixed},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseEditorFontFamily(c.installed, fixed), c.chosen) << ToUtf8(c.chosen);
}

// What a family name resolves to decides, not its name: a machine may map the system's
// fixed family, or a wanted one, to a proportional font.
TEST(GuiHelperLogic, EditorFontFallsBackToAFamilyThatReallyIsFixedPitch) {
  const QStringList proportional = {"Monospace", "Consolas", "Nimbus Mono PS", "DejaVu Sans"};
  const auto isFixed = [&](const QString& family) { return !proportional.contains(family); };
  struct Case {
    QStringList installed;
    QString system;
    QString chosen;
  } cases[] = {
      // The system's fixed family resolves to a proportional font: the first installed
      // family that does not.
      {{"DejaVu Sans", "Nimbus Mono PS", "Noto Mono", "DejaVu Sans Mono"}, "Monospace", "Noto Mono"},
      // A wanted family that is not fixed on this machine is passed over.
      {{"Consolas", "Liberation Mono"}, "Monospace", "Liberation Mono"},
      // A fixed system family is taken before other installed ones.
      {{"Noto Mono", "DejaVu Sans Mono"}, "DejaVu Sans Mono", "DejaVu Sans Mono"},
      // Nothing fixed anywhere: the system's family, the best there is.
      {{"Nimbus Mono PS"}, "Monospace", "Monospace"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseEditorFontFamily(c.installed, c.system, isFixed), c.chosen) << ToUtf8(c.chosen);
  }
}

TEST(GuiHelperLogic, EditorOptionsFromTheConfiguration) {
  TConfig config;
  TEditorOptions o = EditorOptionsFromConfig(config, {}, QStringLiteral("Mono"));
  EXPECT_EQ(o.FontFamily, QStringLiteral("Mono"));
  EXPECT_EQ(o.FontSize, 10);
  EXPECT_EQ(o.TabWidth, 2);
  EXPECT_TRUE(o.ScrollPastEol);
  EXPECT_FALSE(o.SmartTabs);
  EXPECT_TRUE(o.TabIndent);
  EXPECT_TRUE(o.TrimTrailingSpaces);
  // Values a hand-edited file may hold are kept usable.
  config.ScriptEditorFontSize = 0;
  config.ScriptEditorTabSize = 1000;
  config.ScriptEditorScrollPastEol = false;
  o = EditorOptionsFromConfig(config, {}, QStringLiteral("Mono"));
  EXPECT_EQ(o.FontSize, 6);
  EXPECT_EQ(o.TabWidth, 16);
  EXPECT_FALSE(o.ScrollPastEol);
}

TEST(GuiHelperLogic, ScalePixels) {
  EXPECT_EQ(ScalePixels(10, 96), 10);
  EXPECT_EQ(ScalePixels(10, 144), 7);   // 6.67 rounds up
  EXPECT_EQ(ScalePixels(-10, 144), -7);
  EXPECT_EQ(ScalePixels(100, 192), 50);
}

TEST(GuiHelperLogic, RemoveErroneousItemsKeepsSuccessesAndThreeWarnings) {
  test::TempDir dir;
  TBatchList list;
  const int codes[] = {100, 101, 111, 112, 115, 116, 127, 130, 104};
  for (int code : codes) {
    TRenInfo* item = list.Add(std::make_unique<TRenInfo>(dir / ("f" + std::to_string(code)), true));
    item->SetErrorCode(code);
  }
  GetFolderCount(dir.Path());
  ASSERT_EQ(FolderCounterCount(), 1u);
  EXPECT_EQ(RemoveErroneousItems(list), 5u);
  std::vector<int> left;
  for (size_t i = 0; i < list.Count(); ++i) left.push_back(list[i]->ErrorCode);
  EXPECT_EQ(left, (std::vector<int>{100, 111, 112, 115}));
  EXPECT_EQ(FolderCounterCount(), 0u);
}

TEST(GuiStrings, Utf8RoundTripAndInvalidBytes) {
  const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80";
  EXPECT_EQ(ToQString(text).size(), 8);  // the emoji is two UTF-16 units
  EXPECT_EQ(ToUtf8(ToQString(text)), text);
  EXPECT_EQ(ToUtf8(ToQString(std::string_view("a\0b", 3))), std::string("a\0b", 3));
  EXPECT_EQ(ToUtf8(ToQString("a\xFF")), "a\xEF\xBF\xBD");
}

TEST(ExceptionGuard, ShowsTheHandlersMessageAndGoesOn) {
  test::FakeUi ui;
  int ran = 0;
  EXPECT_TRUE(RunGuarded(ui, [&] { ++ran; }));
  EXPECT_TRUE(ui.Messages.empty());
  EXPECT_FALSE(RunGuarded(ui, [&] { throw std::runtime_error("File already in list"); }));
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].Kind, TMessageKind::Error);
  EXPECT_EQ(ui.Messages[0].Text, "Error\n\nFile already in list");
  EXPECT_FALSE(RunGuarded(ui, [] { throw 42; }));
  EXPECT_EQ(ui.Messages.back().Text, "Error\n\nUnknown error");

  // A wrapped slot gets the signal's arguments when it takes them.
  auto withArgument = Guarded(ui, [&](int n) { ran += n; });
  withArgument(5);
  auto withoutArgument = Guarded(ui, [&] { ++ran; });
  withoutArgument(true);
  EXPECT_EQ(ran, 7);
  auto failing = Guarded(ui, [](const QString& s) { throw std::runtime_error(ToUtf8(s)); });
  failing(QStringLiteral("bad"));
  EXPECT_EQ(ui.Messages.back().Text, "Error\n\nbad");
}

}  // namespace
}  // namespace vant
