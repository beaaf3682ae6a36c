// The columns dialog's logic: the two lists, moving entries, widths, and what OK writes
// back, round-tripped through config.json.
#include "gui/core/ColumnsLogic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/MainTestSupport.h"
#include "metadata/MetaKeys.h"

namespace vant {
namespace {

std::vector<std::string> Captions(const std::vector<TColumn>& columns) {
  std::vector<std::string> captions;
  for (const TColumn& column : columns) captions.push_back(column.Caption());
  return captions;
}

std::vector<std::string> Captions(const TColumnList& columns) {
  std::vector<std::string> captions;
  for (size_t i = 0; i < columns.Count(); ++i) captions.push_back(columns[i].Caption());
  return captions;
}

class ColumnsDialog : public test::MainWindowTest {
 protected:
  // Clearing the registry before registering means a test sees exactly these two metadata keys,
  // one for images and one for audio. The expected lists below depend on that.
  void SetUp() override {
    MainWindowTest::SetUp();
    ResetMetaKeyRegistry();
    RegisterKey("exif model", "EXIF Model", {TMetaFileType::mftImage});
    RegisterKey("artist", "Artist", {TMetaFileType::mftAudio});
  }
  // The keys outlive the fixture unless they are cleared here, so later tests would see them.
  void TearDown() override {
    ResetMetaKeyRegistry();
    MainWindowTest::TearDown();
  }
};

TEST_F(ColumnsDialog, OpeningSplitsTheFullSetAndKeepsWidthsAndUnregisteredKeys) {
  TColumnList edited;
  edited.Add(TColumn(ckNewName, {})).SetWidth(222);
  edited.Add(TColumn(ckMetaData, "exif model"));  // registered, other spelling
  edited.Add(TColumn(ckMetaData, "Old Key"));     // saved before, not seen this session
  edited.Add(TColumn(ckName, {}));
  TCustomizeColsLogic logic(edited, true);
  // Selected keeps the order of the edited list. A registered key shows its registered caption; an
  // unregistered one shows its own text.
  EXPECT_EQ(Captions(logic.Selected()), (std::vector<std::string>{"New Filename", "EXIF Model", "Old Key", "Filename"}));
  EXPECT_EQ(logic.Selected()[0].Width(), 222);
  // Available is the full set less what is selected. Of the two metadata keys only "Artist" is
  // left, so the saved key was matched to the registered one and is not offered twice.
  EXPECT_EQ(Captions(logic.Available()),
            (std::vector<std::string>{"Path", "New Path", "Error", "Extension", "Created Date", "New Created Date",
                                      "Modified Date", "New Modified Date", "Size", "Artist"}));
}

TEST_F(ColumnsDialog, FolderModeOffersNoSizeExtensionOrMetadata) {
  TColumnList edited;
  edited.Add(TColumn(ckName, {}));
  TCustomizeColsLogic logic(edited, false);
  EXPECT_EQ(Captions(logic.Available()),
            (std::vector<std::string>{"New Filename", "Path", "New Path", "Error", "Created Date", "New Created Date",
                                      "Modified Date", "New Modified Date"}));
}

TEST_F(ColumnsDialog, AddedRemovedReorderedAndSizedColumnsRoundTripThroughConfig) {
  MutableConfig().ColumnsFiles.ResetToDefault();  // Filename, New Filename, Path, Error
  TCustomizeColsLogic logic(Config.ColumnsFiles, true);
  // Add "Size", remove "Path", move "Error" to the top, "Filename" down one.
  const int size = logic.Add(TCustomizeColsLogic::FindColumnItem(logic.Available(), ckSize, {}));
  ASSERT_EQ(logic.Selected()[static_cast<size_t>(size)].Caption(), "Size");
  // Indexes refer to the list as the previous call left it. After Add it is Filename, New
  // Filename, Path, Error, Size. Remove(2) drops Path, MoveTo(2, 0) gives Error, Filename, New
  // Filename, Size, and MoveTo(1, 2) gives Error, New Filename, Filename, Size.
  logic.Remove(2);
  EXPECT_EQ(logic.MoveTo(2, 0), 0);
  EXPECT_EQ(logic.MoveTo(1, 2), 2);
  EXPECT_EQ(logic.MoveTo(0, 4), std::nullopt);  // outside the list: nothing moves
  EXPECT_EQ(logic.MoveTo(-1, 0), std::nullopt);
  logic.SetWidthText(3, "999");
  logic.SetWidthText(0, "5");  // kept to the smallest width
  logic.Apply(MutableConfig().ColumnsFiles);
  MutableConfig().SaveConfig();

  // The settings in memory are dropped first, so the values checked below can only come from the
  // saved file.
  ResetConfig();
  MutableConfig().LoadConfig();
  EXPECT_EQ(Captions(Config.ColumnsFiles), (std::vector<std::string>{"Error", "New Filename", "Filename", "Size"}));
  EXPECT_EQ(Config.ColumnsFiles[3].Width(), 999);
  EXPECT_EQ(Config.ColumnsFiles[0].Width(), TColumn::kMinWidth);
  EXPECT_EQ(Config.ColumnsFiles[3].Alignment(), caRight);
}

TEST_F(ColumnsDialog, WidthTextOtherThanAWholeNumberKeepsTheWidth) {
  TColumnList edited;
  edited.Add(TColumn(ckName, {})).SetWidth(120);
  TCustomizeColsLogic logic(edited, true);
  // Such text is refused whole: "12a" is not read as 12, and "-40" is not raised to the smallest
  // width.
  for (const char* text : {"", "12a", "-40", " 50", "abc"}) {
    logic.SetWidthText(0, text);
    EXPECT_EQ(logic.Selected()[0].Width(), 120) << text;
  }
  // A whole number that is too large is clamped, not refused. The round trip above keeps 999, so
  // the limit lies between 999 and 2000.
  logic.SetWidthText(0, "2000");
  EXPECT_EQ(logic.Selected()[0].Width(), TColumn::kMaxWidth);
  logic.SetWidthText(5, "80");  // no such entry
}

TEST_F(ColumnsDialog, OkWithNothingSelectedKeepsTheFilenameColumn) {
  TColumnList edited;
  edited.ResetToDefault();
  TCustomizeColsLogic logic(edited, true);
  logic.RemoveAll();
  EXPECT_TRUE(logic.Selected().empty());
  logic.Apply(edited);
  EXPECT_EQ(Captions(edited), (std::vector<std::string>{"Filename"}));

  // Without a Filename column among others, one is put first.
  TCustomizeColsLogic again(edited, true);
  // Selected holds Filename alone, so Remove(0) empties it and Add(0) takes the first Available
  // entry. The count of two below holds only if that entry is not Filename itself.
  again.Remove(0);
  again.Add(0);
  again.Apply(edited);
  ASSERT_EQ(edited.Count(), 2u);
  EXPECT_EQ(edited[0].Caption(), "Filename");
}

TEST_F(ColumnsDialog, DefaultSelectsTheDefaultSetAndKeepsTheirWidths) {
  TColumnList edited;
  edited.Add(TColumn(ckSize, {}));
  edited.Add(TColumn(ckPath, {})).SetWidth(400);
  TCustomizeColsLogic logic(edited, true);
  logic.Default();
  EXPECT_EQ(Captions(logic.Selected()), (std::vector<std::string>{"Filename", "New Filename", "Path", "Error"}));
  // Path had index 1 before Default and has index 2 after it, so the width follows the column and
  // not the position.
  EXPECT_EQ(logic.Selected()[2].Width(), 400);
  EXPECT_EQ(TCustomizeColsLogic::FindColumnItem(logic.Available(), ckSize, {}) >= 0, true);
}

}  // namespace
}  // namespace vant
