/*
 * Exercises the option frames for replace pairs, a new-name mask and a list of new names, from the
 * widgets down to the method's saved JSON. One group of tests binds a lone frame to a fresh
 * method; the other adds methods to a shown main window, where the frames meet the item list, the
 * methods file and a real rename. Edits in the replace grid reach the method late, when a timer
 * fires, so the tests either wait for that timer or check that flushing, saving or starting a run
 * hands the pending text on first.
 */
#include "gui/widgets/methods/ListFrames.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/items/list/StatusCodes.h"
#include "core/items/settings/AppPaths.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/methods/BatchMethod.h"
#include "core/methods/MethodList.h"
#include "core/methods/MethodListReplace.h"
#include "core/methods/MethodNewName.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"
#include "gui/core/MainController.h"
#include "gui/core/TagPalette.h"
#include "gui/widgets/dialogs/Pattern.h"
#include "gui/widgets/editors/CodeEditor.h"
#include "gui/widgets/editors/InsertTag.h"
#include "gui/widgets/main/ShownMainWindow.h"
#include "gui/widgets/methods/FrameTestSupport.h"
#include "gui/widgets/methods/MethodAccordion.h"
#include "platform/AtomicFile.h"
#include "support/TempDir.h"

namespace vant {
namespace {

class ListFrames : public test::OptionFrameTest {
 protected:
  // A table has no item object for a cell that was never filled, so such a cell reads as an empty
  // string, just like one with empty text.
  static QString Cell(const QTableWidget& grid, int row, int column) {
    const QTableWidgetItem* item = grid.item(row, column);
    return item != nullptr ? item->text() : QString();
  }
};

// Three search texts meet two replacements: the longer list sets three rows, and the blank row for
// typing makes four. The "c" without a partner gets an empty second cell.
TEST_F(ListFrames, ListReplaceShowsEveryPairAndOneEmptyRow) {
  auto& frame = Bind<TMethodFrameListReplace>(
      "listreplace", {{"replace", {"a", "b", "c"}}, {"replacewith", {"1", "2"}}, {"casesensitive", true}});
  TReplaceValuesGrid& grid = *frame.Grid();
  ASSERT_EQ(grid.rowCount(), 4);
  EXPECT_EQ(Cell(grid, 2, 0), QStringLiteral("c"));
  EXPECT_EQ(Cell(grid, 2, 1), QString());
  EXPECT_EQ(Cell(grid, 3, 0), QString());
  EXPECT_EQ(Changes(), 0);
  // Filling the grid from the method must not count as an edit, or merely showing a frame would
  // schedule a write back.
  EXPECT_FALSE(frame.ValuesTimer()->isActive());
  EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("Replace"));
  EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), QStringLiteral("Replace with"));

  // Typing into the empty row adds the next empty row; the method follows once the
  // timer has run.
  grid.setItem(3, 0, new QTableWidgetItem(QStringLiteral("d")));
  EXPECT_EQ(grid.rowCount(), 5);
  EXPECT_TRUE(frame.ValuesTimer()->isActive());
  // The method still has its three old entries here, because only the timer writes the grid back.
  EXPECT_EQ(Saved()["replace"].size(), 3u);
  QSignalSpy fired(frame.ValuesTimer(), &QTimer::timeout);
  // Runs the event loop until the timer fires, for two seconds at most.
  ASSERT_TRUE(fired.wait(2000));
  EXPECT_EQ(Saved()["replace"], TJson({"a", "b", "c", "d"}));
  // The replacements are padded to the length of the search texts: "c" and "d" each get an empty
  // one. The blank fifth row is not stored.
  EXPECT_EQ(Saved()["replacewith"], TJson({"1", "2", "", ""}));
  // Writing the pairs back leaves the method's other options alone.
  EXPECT_EQ(Saved()["casesensitive"], true);
  EXPECT_EQ(Changes(), 1);
}

TEST_F(ListFrames, RemoveRowSparesTheFirstAndReachesTheMethodWithTheTimer) {
  auto& frame = Bind<TMethodFrameListReplace>("listreplace",
                                              {{"replace", {"a", "b", "c"}}, {"replacewith", {"1", "2", "3"}}});
  TReplaceValuesGrid& grid = *frame.Grid();
  QAction* remove = frame.findChild<QAction*>(QStringLiteral("mniRemoveRow"));
  ASSERT_NE(remove, nullptr);
  // Removing the first row does nothing: all four rows stay and no write is scheduled.
  grid.setCurrentCell(0, 0);
  remove->trigger();
  EXPECT_EQ(grid.rowCount(), 4);
  EXPECT_FALSE(frame.ValuesTimer()->isActive());

  // Row 1 holds "b" and "2". Both cells go together and "c" moves up, so the pairs stay matched in
  // the saved lists.
  grid.setCurrentCell(1, 1);
  remove->trigger();
  EXPECT_EQ(grid.rowCount(), 3);
  EXPECT_EQ(Cell(grid, 1, 0), QStringLiteral("c"));
  EXPECT_TRUE(frame.ValuesTimer()->isActive());
  QSignalSpy fired(frame.ValuesTimer(), &QTimer::timeout);
  ASSERT_TRUE(fired.wait(2000));
  EXPECT_EQ(Saved()["replace"], TJson({"a", "c"}));
  EXPECT_EQ(Saved()["replacewith"], TJson({"1", "3"}));

  // Adds one row to the three that are left.
  frame.findChild<QPushButton*>(QStringLiteral("btnAdd"))->click();
  EXPECT_EQ(grid.rowCount(), 4);
}

// Text in an open cell editor is not yet in the grid, let alone in the method. Flush has to close
// the editor and write the pairs itself, without waiting for the timer.
TEST_F(ListFrames, FlushHandsAnOpenCellEditorOnAtOnce) {
  auto& frame = Bind<TMethodFrameListReplace>("listreplace");
  TReplaceValuesGrid& grid = *frame.Grid();
  grid.setCurrentCell(0, 0);
  grid.edit(grid.currentIndex());
  // The table creates its cell editor as a child of the viewport, so it is looked up there.
  auto* editor = grid.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, QStringLiteral("IMG_"));
  EXPECT_EQ(Saved()["replace"], TJson::array());
  frame.Flush();
  EXPECT_EQ(Saved()["replace"], TJson({"IMG_"}));
  // Flush leaves no timer running, which would otherwise write the same values a second time.
  EXPECT_FALSE(frame.ValuesTimer()->isActive());
  EXPECT_EQ(Changes(), 1);
  // The typed row and the new blank one below it.
  EXPECT_EQ(grid.rowCount(), 2);
}

TEST_F(ListFrames, NewNameKeepsItsTagPage) {
  auto& frame = Bind<TMethodFrameNewName>("newname", {{"mask", "<Name>"}, {"tagpage", static_cast<int>(tpTime)}});
  EXPECT_EQ(frame.TagPalette()->ActivePage(), tpTime);
  auto* edit = frame.findChild<QLineEdit*>(QStringLiteral("edtNewName"));
  EXPECT_EQ(edit->text(), QStringLiteral("<Name>"));
  EXPECT_EQ(Changes(), 0);
  // A tag inserted from another page stores that page with the mask.
  frame.TagPalette()->SetActivePage(tpGps);
  // The palette inserts at the cursor, so the cursor goes to the end to get "<Name>" followed by
  // "_<Inc Nr:1>".
  edit->setCursorPosition(edit->text().size());
  frame.TagPalette()->InsertText("_<Inc Nr:1>");
  EXPECT_EQ(Saved()["mask"], "<Name>_<Inc Nr:1>");
  EXPECT_EQ(Saved()["tagpage"], static_cast<int>(tpGps));
  // Mask and page arrive as one change, and switching the page beforehand added none.
  EXPECT_EQ(Changes(), 1);
  // A stored page beyond the palette leaves the page as it is.
  Bind<TMethodFrameNewName>("newname", {{"tagpage", 99}});
  // Binding again destroyed the first frame, so `frame` and `edit` must not be used from here on.
  EXPECT_EQ(Saved()["tagpage"], 99);
}

TEST_F(ListFrames, NewNamePatternsDialogFillsTheMask) {
  auto& frame = Bind<TMethodFrameNewName>("newname", {{"mask", "<Name>"}});
  bool seen = false;
  // Queued before the click, because the click blocks in the modal dialog and the timer has to
  // fire inside it.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TfrmPattern*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    seen = true;
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("edtSelectedPattern"));
    // The dialog opens with the frame's current mask.
    EXPECT_EQ(edit->text(), QStringLiteral("<Name>"));
    edit->setText(QStringLiteral("<Date Modified:yyyy-mm-dd>"));
    dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
  });
  frame.findChild<QPushButton*>(QStringLiteral("btnPatterns"))->click();
  EXPECT_TRUE(seen);
  // The chosen pattern replaces the whole mask; it is not inserted into it.
  EXPECT_EQ(Saved()["mask"], "<Date Modified:yyyy-mm-dd>");
}

TEST(TextListFile, LinesLoseFolderPartsByteOrderMarkAndCarriageReturns) {
  // Both kinds of slash end a folder part. A final line break adds no line, but a blank line in
  // the middle counts, and "dir/" gives one empty name where empty input gives none. The byte
  // order mark is a literal of its own because "\xBF" directly followed by "C" would be read as
  // one longer hex escape.
  const struct {
    const char* Bytes;
    std::vector<std::string> Lines;
  } cases[] = {
      {"/x/a.jpg\nb.jpg", {"a.jpg", "b.jpg"}},
      {"\xEF\xBB\xBF" "C:\\photos\\c.png\r\nd e.txt\r\n", {"c.png", "d e.txt"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"dir/", {""}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadTextListLines(c.Bytes), c.Lines) << c.Bytes;
  EXPECT_EQ(GetTextListFilter(), "Text list (*.txt);;All (*)");
}

TEST_F(ListFrames, LoadAndSaveGoThroughTheirDialogs) {
  test::TempDir folder;
  const std::string list = folder / "names.txt";
  WriteFileAtomic(list, "/x/a.jpg\r\nb.jpg\r\n");
  auto& frame = Bind<TMethodFrameList>("list", {{"newnames", "old\r\n"}});
  EXPECT_EQ(frame.NewNames()->Lines(), QStringList{QStringLiteral("old")});
  EXPECT_TRUE(frame.NewNames()->ShowSpaces());
  EXPECT_TRUE(frame.NewNames()->ShowLineNumbers());
  // The fake interface answers the file dialog with this name.
  ui_.FileNames = {list};
  frame.findChild<QPushButton*>(QStringLiteral("btnLoad"))->click();
  EXPECT_EQ(ui_.FileDialogs.back().Title, "Load list");
  EXPECT_EQ(frame.NewNames()->Lines(), (QStringList{"a.jpg", "b.jpg"}));
  // The folder part is gone, and the method stores each line with CR LF.
  EXPECT_EQ(Saved()["newnames"], "a.jpg\r\nb.jpg\r\n");
  EXPECT_GE(Changes(), 1);

  // An existing file is replaced only after Yes; a new one is written at once.
  const std::string other = folder / "other.txt";
  WriteFileAtomic(other, "keep");
  // One name for each of the three saves below, but only two answers, since the third file does
  // not exist yet and must raise no question.
  ui_.FileNames = {other, other, folder / "new.txt"};
  ui_.Answers = {TAnswer::No, TAnswer::Yes};
  auto* save = frame.findChild<QPushButton*>(QStringLiteral("btnSave"));
  save->click();
  EXPECT_EQ(test::ReadFile(other), "keep");
  EXPECT_EQ(ui_.Questions.back(), "Overwrite file?\n\nYou are about to overwrite the file \"" + other +
                                      "\". Do you want to continue?");
  // The file dialog's own overwrite prompt is off, so the user is not asked twice about the same
  // file.
  EXPECT_FALSE(ui_.FileDialogs.back().ConfirmOverwrite);
  save->click();
  // The file gets plain line feeds, although the method keeps CR LF.
  EXPECT_EQ(test::ReadFile(other), "a.jpg\nb.jpg\n");
  save->click();
  EXPECT_EQ(ui_.Questions.size(), 2u);
  EXPECT_EQ(test::ReadFile(folder / "new.txt"), "a.jpg\nb.jpg\n");
}

// For tests that need the main window around a frame. Methods are added through the controller's
// list, and the frame is taken from the accordion row made for them.
class ListFramesInWindow : public test::ShownMainWindowTest {
 protected:
  // Overlays the method's default options with `options`. The method is appended, so its frame is
  // in the last row.
  TMethodFrame& AddMethod(const char* name, const TJson& options) {
    TMethodList& list = window_->Controller().MethodList();
    TJson all = BatchMethods().Find(name)->Create()->SaveToJSON();
    all.update(options);
    list.AddMethod(*BatchMethods().Find(name), true, &all);
    return *window_->MethodAccordion().Row(list.Count() - 1).OptionsFrame();
  }
  // Sets the reply to the question first, as the click asks it at once. The cast is unchecked, so
  // `frame` must belong to a "list" method.
  QStringList Populate(TMethodFrame& frame, TAnswer answer) {
    ui_.Answers = {answer};
    frame.findChild<QPushButton*>(QStringLiteral("btnPopulate"))->click();
    return static_cast<TMethodFrameList&>(frame).NewNames()->Lines();
  }
};

TEST_F(ListFramesInWindow, PopulateTakesTheNamesAsApplyToSays) {
  for (const char* name : {"a.jpg", "b.png"}) WriteFileAtomic(files_ / name, "x");
  window_->Controller().AddToList({files_ / "a.jpg", files_ / "b.png"});
  TMethodFrame& frame = AddMethod("list", {{"applyto", "extension"}, {"newnames", "kept\r\n"}});
  // After No the text stays as it was.
  EXPECT_EQ(Populate(frame, TAnswer::No), QStringList{QStringLiteral("kept")});
  EXPECT_EQ(ui_.Questions.back(), "Populate the text box with the original names of the items in the list?");
  // Extensions come with their dot.
  EXPECT_EQ(Populate(frame, TAnswer::Yes), (QStringList{".jpg", ".png"}));
  // Entry 0 takes the name without its extension; entry 2, further down, takes both parts.
  frame.findChild<QComboBox*>(QStringLiteral("cbApplyTo"))->setCurrentIndex(0);
  EXPECT_EQ(Populate(frame, TAnswer::Yes), (QStringList{"a", "b"}));
  frame.findChild<QComboBox*>(QStringLiteral("cbApplyTo"))->setCurrentIndex(2);
  EXPECT_EQ(Populate(frame, TAnswer::Yes), (QStringList{"a.jpg", "b.png"}));
  // The names reach the window's own method, not just the text box.
  EXPECT_EQ(window_->Controller().Methods[0]->SaveToJSON()["newnames"], "a.jpg\r\nb.png\r\n");
}

TEST_F(ListFramesInWindow, PopulateTakesWholeFolderNames) {
  test::TempDir folder;
  // The dot matters: cut like a file name, "v1.2" would come out as "v1". A folder has no
  // extension, so the whole name is expected even with "name" chosen.
  const std::string version = folder / "v1.2";
  ASSERT_TRUE(std::filesystem::create_directory(version));
  // The list has to be switched to folders before one can be added as an item.
  ASSERT_TRUE(window_->Controller().SetFileMode(false));
  window_->Controller().Adding().AddFoldersAsFolders({version}, true, false);
  TMethodFrame& frame = AddMethod("list", {{"applyto", "name"}});
  EXPECT_EQ(Populate(frame, TAnswer::Yes), QStringList{QStringLiteral("v1.2")});
}

TEST_F(ListFramesInWindow, SavingTheMethodsTakesTheOpenCellEditor) {
  auto& frame = static_cast<TMethodFrameListReplace&>(AddMethod("listreplace", TJson::object()));
  TReplaceValuesGrid& grid = *frame.Grid();
  grid.setFocus();
  grid.setCurrentCell(0, 1);
  // F2 opens the editor in the current cell and moves the focus there, which is why the text is
  // typed into the focus widget.
  QTest::keyClick(&grid, Qt::Key_F2);
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("photo"));
  const std::string file = files_ / "saved.vant";
  // Saved with the editor still open and no wait for the timer, so the save itself must collect
  // the pending text.
  window_->Controller().SaveMethodsFile(file, false);
  const TJson saved = TJson::parse(test::ReadFile(file))["methods"][0];
  // A row with only a replacement is kept, with an empty search text beside it.
  EXPECT_EQ(saved["replace"], TJson({""}));
  EXPECT_EQ(saved["replacewith"], TJson({"photo"}));
}

TEST_F(ListFramesInWindow, F9RightAfterTypingInACellRunsWithTheTypedValue) {
  LoadDefaultStatusTexts();
  MutableConfig().SkipPreRenaming = true;
  WriteFileAtomic(files_ / "IMG_1.jpg", "x");
  window_->Controller().AddToList({files_ / "IMG_1.jpg"});
  auto& frame = static_cast<TMethodFrameListReplace&>(
      AddMethod("listreplace", {{"replace", {"IMG_"}}, {"replacewith", {""}}}));
  TReplaceValuesGrid& grid = *frame.Grid();
  grid.setFocus();
  grid.setCurrentCell(0, 1);
  QTest::keyClick(&grid, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  // F9 has to arrive in the open cell editor, so the test first makes sure that this is where the
  // focus is.
  ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
  QTest::keyClicks(editor, QStringLiteral("photo"));
  QTest::keyClick(editor, Qt::Key_F9);
  // The run goes on after the key press returns, so events are processed until the controller and
  // the window are both done.
  ASSERT_TRUE(test::ProcessUntil([&] { return !window_->Controller().Busy && window_->IsIdle(); }));
  // "IMG_" becomes "photo", giving "photo1.jpg". A run with the stored empty replacement would
  // have produced "1.jpg".
  EXPECT_TRUE(test::Exists(files_ / "photo1.jpg"));
  EXPECT_FALSE(test::Exists(files_ / "IMG_1.jpg"));
}

}  // namespace
}  // namespace vant
