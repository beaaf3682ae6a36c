/*
 * Brings paths into the main window by a drop, by the list menu's add action and through the
 * folder panel, then reads the result from the controller's file and folder lists. Files are
 * written into the fixture's folder before the window is asked to add them. A file choice is
 * queued in the FakeUi ahead of the command, while a real modal dialog is answered from a zero
 * timer. The last two tests leave the main window out and drive the progress window over a plain
 * owner widget, covering cancel and the return of keyboard activation.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"
#include "gui/core/MainController.h"
#include "gui/widgets/common/WidgetUi.h"
#include "gui/widgets/main/FolderPanel.h"
#include "gui/widgets/main/VantMain.h"
#include "gui/widgets/progress/ProgressAdd.h"

namespace vant {
namespace {

class VantMainAdding : public test::MainWindowTest {
 protected:
  // Names come out in list order, so comparing the result checks the sorting as well as the
  // content.
  static std::vector<std::string> Names(const TBatchList& list) {
    std::vector<std::string> names;
    for (size_t i = 0; i < list.Count(); ++i) names.push_back(list[i]->Filename);
    return names;
  }

  test::FakeUi ui_;
};

TEST_F(VantMainAdding, DroppedFilesAreAddedSortedAndTheirBytesKept) {
  test::WriteFile(files_ / "b.txt", "b");
  test::WriteFile(files_ / "a.txt", "a");
  // The byte 0xFF cannot occur in UTF-8, so this name exists as bytes but not as valid text. The
  // dot after it ends the hex escape; a hex digit there would be read as part of it.
  test::WriteFile(files_ / "n\xFF.txt", "n");
  TVantMain window(ui_, {}, files_.Path());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  QMimeData data;
  QList<QUrl> urls;
  for (const char* name : {"b.txt", "a.txt", "n\xFF.txt"}) {
    // As a file manager sends them: percent-encoded bytes.
    const std::string path = files_ / name;
    // The raw bytes are encoded, so 0xFF becomes %FF; decoding the path as UTF-8 first would lose
    // it. The slash is exempt so that the separators stay as they are.
    urls.append(QUrl(QStringLiteral("file://") +
                     QString::fromLatin1(QByteArray(path.data(), static_cast<qsizetype>(path.size()))
                                             .toPercentEncoding("/"))));
  }
  data.setUrls(urls);
  QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // As a drag from outside arrives: entering first, then the drop.
  QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QApplication::sendEvent(&window, &drop);
  // The list may fill after sendEvent has returned, so the event loop runs until something is in
  // it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Controller().FileItems.Empty(); }));

  // The URLs named b before a, so this order comes from sorting and not from the drop.
  EXPECT_EQ(Names(window.Controller().FileItems), (std::vector<std::string>{files_ / "a.txt", files_ / "b.txt"}));
  // The name that is not UTF-8 reached the controller unchanged, which refused it by name.
  EXPECT_EQ(ui_.OnlyMessage(), "These names are not valid UTF-8 and were not added:\n" + files_ / "n\uFFFD.txt");
  // The message shows U+FFFD for the bad byte, while the URL still yields the byte itself.
  EXPECT_EQ(LocalPathBytes(urls[2]), files_ / "n\xFF.txt");
}

TEST_F(VantMainAdding, TheAddCommandsAreActionsOfTheMenuBarAndTheListMenu) {
  test::WriteFile(files_ / "a.txt", "a");
  TVantMain window(ui_, {}, files_.Path());
  auto* files = window.findChild<QAction*>(QStringLiteral("mniAddFiles"));
  ASSERT_NE(files, nullptr);
  ASSERT_NE(window.findChild<QAction*>(QStringLiteral("mniAddFolders")), nullptr);
  ASSERT_NE(window.findChild<QAction*>(QStringLiteral("mniLoadList")), nullptr);
  ui_.FileLists.push_back(std::vector<std::string>{files_ / "a.txt"});
  window.findChild<QAction*>(QStringLiteral("mniListAdd"))->trigger();
  EXPECT_EQ(Names(window.Controller().FileItems), (std::vector<std::string>{files_ / "a.txt"}));
}

TEST_F(VantMainAdding, TheFolderPanelAddsItsSelection) {
  test::WriteFile(files_ / "F/x.txt", "x");
  test::WriteFile(files_ / "y.txt", "y");
  // Both settings are in place before the window is built, so the panel opens at F.
  MutableConfig().FolderPanelPath = files_ / "F";
  MutableConfig().AddFolderChoiceFiles = "folders";
  TVantMain window(ui_, {}, files_.Path());
  window.show();
  window.ShowLeftPage(TVantMain::lpFolderPanel);
  TFolderPanel& panel = window.FolderPanel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel.CurrentPath() == files_ / "F"; }));
  EXPECT_EQ(panel.SelectedPaths(), (std::vector<std::string>{files_ / "F"}));
  // The stored choice is asked for through the dialog; answer it with OK.
  QTimer::singleShot(0, [] {
    // This runs inside the dialog's own event loop: the trigger below does not return until the
    // dialog closes, so the answer has to be scheduled ahead of it.
    if (QWidget* dialog = QApplication::activeModalWidget()) {
      dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    }
  });
  window.findChild<QAction*>(QStringLiteral("mniFolderPanelAddSelected"))->trigger();
  // The accepted "folders" choice switches the list to folders: F itself is the item, not the
  // x.txt inside it.
  EXPECT_FALSE(window.Controller().FileMode());
  EXPECT_EQ(Names(window.Controller().FolderItems), (std::vector<std::string>{files_ / "F"}));
  window.close();
  EXPECT_EQ(Config.FolderPanelPath, files_ / "F");
}

TEST_F(VantMainAdding, TheAddingWindowIsModalAndItsCancelIsSeenAtTheNextUpdate) {
  QWidget owner;
  owner.show();
  std::unique_ptr<IProgressAdd> progress = ShowProgressAddWindow("Adding files...", 100, &owner);
  TProgressAdd* window = TProgressAdd::Instance();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Please Wait"));
  EXPECT_TRUE(window->isModal());
  // Update returns whether adding should stop: false at 35, true at 70 once Cancel has been
  // clicked.
  EXPECT_FALSE(progress->Update(35));
  EXPECT_EQ(window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 35);
  window->CancelButton()->click();
  EXPECT_TRUE(progress->Update(70));
  // Closing the window counts as Cancel too; only the loop ends it.
  EXPECT_FALSE(window->close());
  // Dropping the handle is what takes the window down, which close() could not do.
  progress.reset();
  EXPECT_EQ(TProgressAdd::Instance(), nullptr);
}

// The adding window went away while it was the application's active window, and no
// window took its place: keys went nowhere until the main window was clicked.
TEST_F(VantMainAdding, KeysReachTheOwnerAgainOnceTheAddingWindowHasGone) {
  QWidget owner;
  owner.show();
  owner.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
  std::unique_ptr<IProgressAdd> progress = ShowProgressAddWindow("Adding files...", 100, &owner);
  // The adding window must really have become active first; otherwise the owner could still be
  // active from before, and the last check would prove nothing.
  ASSERT_TRUE(test::ProcessUntil([] { return QApplication::activeWindow() == TProgressAdd::Instance(); }));
  progress.reset();
  EXPECT_TRUE(test::ProcessUntil([&] { return QApplication::activeWindow() == &owner; }));
}

}  // namespace
}  // namespace vant
