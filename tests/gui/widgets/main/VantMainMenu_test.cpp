// The main window's menu bar in the real window: its placement with "auto", its two
// sizes, folding into the compact row and back, the compact row's menus sharing the
// bar's actions, the column pop-up, the keys, the edit pop-up and the tool commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include "core/items/list/RenInfo.h"
#include "core/items/settings/AppPaths.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"
#include "gui/core/ItemsListHelper.h"
#include "gui/core/MainController.h"
#include "gui/widgets/dialogs/About.h"
#include "gui/widgets/main/EditPopup.h"
#include "gui/widgets/main/VantMain.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::FindChild;
using test::ModalDuring;
using test::ProcessUntil;

// The tests put their settings into MutableConfig() and then call Show(), so the first layout
// already follows them. A setting changed after that needs ApplyMenuLayout() before the bar is
// looked at.
class VantMainMenu : public test::MainWindowTest {
 protected:
  // Hands back a window that has settled, owned by the caller and destroyed before the fixture's
  // ui_. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
  // value; if the window does not become idle, the failure is recorded and the test goes on.
  std::unique_ptr<TVantMain> Show() {
    auto window = std::make_unique<TVantMain>(ui_, std::vector<std::string>{}, files_.Path());
    window->show();
    EXPECT_TRUE(ProcessUntil([&] { return window->IsIdle(); }));
    return window;
  }

  // Separators are left out so that a test can list just the commands. The order is that of the
  // menu, and the pointers are the menu's own, which lets a test compare identity and not merely
  // names.
  static std::vector<QAction*> MenuActions(const TVantMain& window, const char* menu) {
    std::vector<QAction*> actions;
    for (QAction* action : FindChild<QMenu>(window, menu)->actions()) {
      if (!action->isSeparator()) actions.push_back(action);
    }
    return actions;
  }

  test::FakeUi ui_;
};

TEST_F(VantMainMenu, AutoPlacementMovesTheBarAboveEverythingWhenTheListAreaIsTooNarrow) {
  MutableConfig().MenuPosition = "auto";
  auto window = Show();
  QWidget* bar = window->MenuBarPane();
  // The bar changes place while events are processed, not within resize(), hence the wait after
  // each new size.
  window->resize(2400, 800);
  ASSERT_TRUE(ProcessUntil([&] { return !window->MenuBarAtTop(); }));
  // One and the same bar moves between two parents. Qt hides a widget when its parent changes, so
  // its visibility is checked again after each move.
  EXPECT_EQ(bar->parentWidget(), window->ListArea());
  EXPECT_TRUE(bar->isVisible());

  window->resize(window->minimumWidth(), 800);
  ASSERT_TRUE(ProcessUntil([&] { return window->MenuBarAtTop(); }));
  EXPECT_EQ(bar->parentWidget(), window->centralWidget());
  EXPECT_TRUE(bar->isVisible());
  // Above the whole content: the left panel starts below it too.
  const int barBottom = bar->mapTo(window.get(), QPoint(0, bar->height())).y();
  // The bar, the list area and the methods page have different parents, so their positions can be
  // compared only after mapping them to the window.
  EXPECT_LE(barBottom, window->ListArea()->mapTo(window.get(), QPoint(0, 0)).y());
  EXPECT_LE(barBottom, window->MethodsPage()->mapTo(window.get(), QPoint(0, 0)).y());
  // For a window 800 high the limit is 800 / 3 = 266, so the bar may take at most 265 pixels and
  // cannot swallow the space of the content below it.
  EXPECT_LT(bar->height(), window->height() / 3);

  // Widening again has to bring the bar back, so the switch is shown to work in both directions.
  window->resize(2400, 800);
  ASSERT_TRUE(ProcessUntil([&] { return !window->MenuBarAtTop(); }));
  EXPECT_EQ(bar->parentWidget(), window->ListArea());
  EXPECT_TRUE(bar->isVisible());
}

// Above the whole content the bar's groups need about 900 pixels, more than a 1600 x
// 1000 screen at scale 2 offers (800 logical pixels; the test screen is 800 x 600):
// the bar reached past the window's edge, its last groups cut off. The groups scroll
// sideways instead.
TEST_F(VantMainMenu, TheBarAboveEverythingScrollsSidewaysInsteadOfWideningTheWindow) {
  // The desktop's font is larger than the test platform's; with it the groups need
  // more than the screen's width, as on the yardstick screen.
  const QFont font = QApplication::font();
  QFont larger = font;
  // A font of 10 points would become 14, which widens the captions and with them the groups.
  larger.setPointSizeF(font.pointSizeF() * 1.4);
  QApplication::setFont(larger);
  // The font belongs to the whole application, so it is put back even when an ASSERT leaves the
  // test early. The guard is declared after the font it refers to and therefore runs before that
  // font is destroyed.
  const auto restore = qScopeGuard([&font] { QApplication::setFont(font); });
  for (const char* sizing : {"normal", "compact"}) {
    MutableConfig().MenuPosition = "top";
    MutableConfig().SetMenuSizing(sizing);
    auto window = Show();
    ASSERT_TRUE(window->MenuBarAtTop()) << sizing;
    const QRect available = window->screen()->availableGeometry();
    // A layout does not let a window become narrower than its content's minimum, so a bar whose
    // hint exceeded the screen would push the window past it as well.
    EXPECT_LE(window->MenuBarPane()->minimumSizeHint().width(), available.width()) << sizing;
    EXPECT_LE(window->width(), available.width()) << sizing;
    QPushButton* start = window->StartBatchButton();
    // The button's right edge, the point (width, 0) in its own coordinates, is mapped into the
    // window to show that it is not cut off.
    EXPECT_LE(start->mapTo(window.get(), QPoint(start->width(), 0)).x(), window->width()) << sizing;
    // Nor does the bar reach past the window's edge.
    QWidget* menuBar = window->MenuBarPane();
    EXPECT_LE(menuBar->mapTo(window.get(), QPoint(menuBar->width(), 0)).x(), window->width()) << sizing;
    // Every group is still reached, by scrolling.
    auto* box = FindChild<QScrollArea>(*window, "sbListMenu");
    QScrollBar* bar = box->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << sizing;
    // Scrolled to its end, the box must show btnHelp up to its right edge. The events are
    // processed first so that the groups have moved before they are measured.
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    QWidget* help = FindChild<QWidget>(*window, "btnHelp");
    EXPECT_LE(help->mapTo(box->viewport(), QPoint(help->width(), 0)).x(), box->viewport()->width()) << sizing;
    // The scroll bar takes its own room: the buttons keep their height.
    EXPECT_LE(help->mapTo(box->viewport(), QPoint(0, help->height())).y(), box->viewport()->height()) << sizing;
    // The window is closed before the next pass stores its own sizing and builds another one.
    window->close();
  }
}

TEST_F(VantMainMenu, EachSizeTakesItsDesignedHeightAndRepeatingAChoiceChangesNothing) {
  MutableConfig().SetMenuSizing("normal");
  auto window = Show();
  // The button is looked up by type and below the bar, because an action of the same name exists
  // in the window.
  auto* files = FindChild<QToolButton>(*window->MenuBarPane(), "mniAddFiles");
  auto* rule = FindChild<QWidget>(*window->MenuBarPane(), "mnNameCollisionRule");
  const int normal = MenuControlHeight(TMenuSizing::Normal);
  const int compact = MenuControlHeight(TMenuSizing::Compact);
  EXPECT_EQ(files->maximumHeight(), normal);
  // The order covers both repeats and both directions: compact twice, normal twice, then compact
  // and normal again. A height worked out from the current one instead of from the sizing would
  // drift along the way.
  for (const char* sizing : {"compact", "compact", "normal", "normal", "compact", "normal"}) {
    MutableConfig().SetMenuSizing(sizing);
    window->ApplyMenuLayout();
    // Through string_view the characters are compared; two plain char pointers would compare
    // addresses.
    const int expected = std::string_view(sizing) == "normal" ? normal : compact;
    EXPECT_EQ(files->maximumHeight(), expected) << sizing;
    EXPECT_EQ(rule->maximumHeight(), expected) << sizing;
  }
  // The group captions follow their setting.
  auto* caption = FindChild<QWidget>(*window->MenuBarPane(), "lblToolbarTools");
  // The caption must be visible at first, or its being hidden further down would not show that the
  // setting did it.
  EXPECT_TRUE(caption->isVisible());
  MutableConfig().MenuGroupNames = false;
  window->ApplyMenuLayout();
  EXPECT_FALSE(caption->isVisible());
}

TEST_F(VantMainMenu, CollapsingAndExpandingKeepsTheSizeChosenBefore) {
  MutableConfig().SetMenuSizing("normal");
  auto window = Show();
  // The full groups and the compact row are two separate panels, and exactly one of them is
  // visible in each state checked here.
  auto* groups = FindChild<QWidget>(*window, "pnlListMenuScrollBox");
  auto* small = FindChild<QWidget>(*window, "pnlSmallMenu");
  EXPECT_TRUE(groups->isVisible());
  EXPECT_FALSE(small->isVisible());

  FindChild<QToolButton>(*window, "imgSmallMenuCollapse")->click();
  // Folding overwrites the stored sizing, so the setting alone can no longer tell which size to
  // return to. The window has to keep the earlier one, "normal", apart from it.
  EXPECT_EQ(Config.MenuSizing, "supercompact");
  EXPECT_EQ(window->MenuSizingShown(), TMenuSizing::SuperCompact);
  EXPECT_FALSE(groups->isVisible());
  EXPECT_TRUE(small->isVisible());

  FindChild<QToolButton>(*window, "imgSmallMenuExpand")->click();
  EXPECT_EQ(window->MenuSizingShown(), TMenuSizing::Normal);
  EXPECT_TRUE(groups->isVisible());
  EXPECT_FALSE(small->isVisible());
  // The settings are read from disk after the close, which is when the window is expected to have
  // saved them. The file must hold the size returned to, not "supercompact".
  window->close();
  const auto config = nlohmann::json::parse(test::ReadFile(GetAppPath(apConfigJson)));
  EXPECT_EQ(config["main.menu.sizing"], "normal");
}

TEST_F(VantMainMenu, TheCompactRowsMenusHoldTheBarsOwnActions) {
  auto window = Show();
  auto action = [&](const char* name) { return FindChild<QAction>(*window, name); };
  const std::vector<QAction*> add = MenuActions(*window, "PopupSmallMenuAdd");
  // Comparing pointers proves that the row shares the bar's actions. With copies, the text,
  // enabled state or check mark of one could differ from the other.
  EXPECT_EQ(add, (std::vector<QAction*>{action("mniAddFiles"), action("mniAddFolders"), action("mniLoadList"),
                                        action("mniImport")}));
  // Import opens its imports as a submenu there.
  EXPECT_EQ(action("mniImport")->menu(), FindChild<QMenu>(*window, "PopupImport"));
  const std::vector<QAction*> list = MenuActions(*window, "PopupSmallMenuList");
  EXPECT_EQ(list, (std::vector<QAction*>{action("mniColumns"), action("mniListClear"), action("mniListTop"),
                                         action("mniListUp"), action("mniListDown"), action("mniListBottom")}));
  // Pair renaming joins the options where the window has it.
  std::vector<QAction*> options = {action("AutoRefresh"), action("mniTestNames")};
  // Plain findChild returns null for an action the window does not have, and the expected list is
  // then left without it.
  if (auto* pairRenaming = window->findChild<QAction*>(QStringLiteral("mniPairRenaming"))) {
    options.push_back(pairRenaming);
  }
  EXPECT_EQ(MenuActions(*window, "PopupSmallMenuOptions"), options);
  auto* rule = FindChild<QToolButton>(*window, "tbSmallMenuNameCollision");
  // Button and action bear the same name and are told apart by type. The two checks below hold in
  // either case: with the action, the button shows it and is enabled; without it, the button has
  // no default action and is disabled.
  auto* ruleAction = window->findChild<QAction*>(QStringLiteral("tbSmallMenuNameCollision"));
  EXPECT_EQ(rule->defaultAction(), ruleAction);
  EXPECT_EQ(rule->isEnabled(), ruleAction != nullptr);
  const std::vector<QAction*> tools = MenuActions(*window, "PopupSmallMenuTools");
  EXPECT_EQ(tools, (std::vector<QAction*>{action("mniUndoBatch"), action("mniMetadata"), action("mniGPSValues"),
                                          action("mniJSConsole"), action("mniCommandLineConfig"),
                                          action("mniSettings")}));
  // The import menu is reached in two ways, as a submenu of the add menu and from this button, and
  // both lead to the same QMenu object.
  EXPECT_EQ(FindChild<QToolButton>(*window, "tbSmallMenuImport")->menu(), FindChild<QMenu>(*window, "PopupImport"));
  EXPECT_EQ(FindChild<QToolButton>(*window, "tbSmallMenuHelp")->menu(), FindChild<QMenu>(*window, "PopupHelp"));

  // The move commands need a focused item, in the bar and in the compact menu alike.
  EXPECT_FALSE(action("mniListUp")->isEnabled());
  // The items go straight into the controller's list, past the commands that add files, so the
  // helper has to be refreshed before its model has a row to focus.
  window->Controller().Items().Add(std::make_unique<TRenInfo>(files_ / "a.txt", true));
  window->Controller().Items().Add(std::make_unique<TRenInfo>(files_ / "b.txt", true));
  window->ItemsHelper().Refresh();
  TItemsListHelper& helper = window->ItemsHelper();
  // Row 1 is b.txt, the second of two items. Moving it to the top must therefore put "b" at index
  // 0, where "a" was.
  helper.Selection().setCurrentIndex(helper.Model().index(1, 0), QItemSelectionModel::ClearAndSelect);
  EXPECT_TRUE(action("mniListUp")->isEnabled());
  action("mniListTop")->trigger();
  EXPECT_EQ(window->Controller().Items()[0]->Name, "b");
}

TEST_F(VantMainMenu, TheColumnPopupRemovesACheckedColumnAndAppendsAnUncheckedOne) {
  auto window = Show();
  auto* menu = FindChild<QMenu>(*window, "PopupColumns");
  // Finds a column's entry by its caption. Sending aboutToShow first makes the menu rebuild its
  // entries as a real opening would, so an action from an earlier call must not be used after it.
  // An unknown caption records a failure and gives null, which the caller asserts on.
  auto entry = [&](const char* caption) -> QAction* {
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
      if (action->text() == QLatin1String(caption)) return action;
    }
    ADD_FAILURE() << caption;
    return nullptr;
  };
  // Reads the column kinds from the stored settings and not from the view, so a change has to
  // reach the settings to be seen.
  auto kinds = [] {
    std::vector<int> kinds;
    for (const auto& column : Config.ColumnsFiles.SaveToJSON()) kinds.push_back(column["type"].get<int>());
    return kinds;
  };
  EXPECT_EQ(kinds(), (std::vector<int>{ckName, ckNewName, ckPath, ckError}));
  // The count is compared with its own earlier value, so the test does not depend on how many
  // model columns there are besides the configured ones.
  const int shown = window->ItemsView()->model()->columnCount();
  QAction* path = entry("Path");
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(path->isChecked());
  path->trigger();
  EXPECT_EQ(kinds(), (std::vector<int>{ckName, ckNewName, ckError}));
  EXPECT_EQ(window->ItemsView()->model()->columnCount(), shown - 1);

  // The entry is fetched again because the menu has been rebuilt, and its check mark must now
  // reflect the removal.
  path = entry("Path");
  ASSERT_NE(path, nullptr);
  EXPECT_FALSE(path->isChecked());
  path->trigger();
  // Path was third and comes back fourth: a column switched on again goes to the end, not to its
  // old place.
  EXPECT_EQ(kinds(), (std::vector<int>{ckName, ckNewName, ckError, ckPath}));
  // Reopening replaces the entries instead of adding more.
  emit menu->aboutToShow();
  // The menu has been told to show three times by now. If entries piled up, the size would be well
  // above the number of columns plus four.
  const int entries = static_cast<int>(TColumnList::CreateFullSet(false).Count());
  EXPECT_EQ(menu->actions().size(), entries + 4);  // "Fit Columns", two separators, "More..."
  EXPECT_EQ(menu->actions().front()->objectName(), QStringLiteral("mniFitColumns"));
  EXPECT_EQ(menu->actions().back()->objectName(), QStringLiteral("mniMoreColumns"));
}

TEST_F(VantMainMenu, F9InAMethodEditStartsABatchAndShiftF9DoesNothing) {
  WriteMethodList(home_ / "list.vant", "x");
  auto window = Show();
  window->Controller().LoadMethodsFile(home_ / "list.vant", false);
  // A widget has keyboard focus only while its window is the active one, so the window is
  // activated before an edit is given the focus.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QLineEdit* edit = nullptr;
  for (QLineEdit* candidate : window->MethodsArea()->findChildren<QLineEdit*>()) {
    // The first visible edit is taken, since a hidden one cannot receive the focus the keys need.
    if (candidate->isVisible()) {
      edit = candidate;
      break;
    }
  }
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  ASSERT_TRUE(ProcessUntil([&] { return edit->hasFocus(); }));

  // ModalDuring gives the name of the dialog that came up during the call, or an empty string if
  // there was none. The shifted key goes first, while no batch dialog has been opened yet.
  EXPECT_EQ(ModalDuring([&] { QTest::keyClick(edit, Qt::Key_F9, Qt::ShiftModifier); }), "");
  EXPECT_EQ(ModalDuring([&] { QTest::keyClick(edit, Qt::Key_F9); }), "PreRenaming");
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(VantMainMenu, TheEditPopupOpensOnTheWindowsFieldsAndActsOnThem) {
  auto window = Show();
  TEditPopup& popup = window->EditPopup();
  auto item = [&](const char* name) { return FindChild<QAction>(popup, name); };
  // The edit is made after the window and placed on one of its pages, so the pop-up has to serve
  // fields that did not exist when the window was built. The page owns it.
  auto* edit = new QLineEdit(window->MethodsPage());
  edit->setText(QStringLiteral("abc"));
  edit->show();
  // The clipboard outlives the tests, and text left in it would enable Paste.
  QApplication::clipboard()->clear();

  // The event carries the same point twice, in the edit's coordinates and in the screen's, as a
  // real right click does.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(edit, &event);
  EXPECT_TRUE(popup.isVisible());
  EXPECT_EQ(popup.Field(), edit);
  popup.hide();
  // With an empty clipboard there is nothing to paste, and with no selection nothing to cut; the
  // text "abc" can still be selected.
  EXPECT_FALSE(item("mniEditPaste")->isEnabled());
  EXPECT_FALSE(item("mniEditCut")->isEnabled());
  EXPECT_TRUE(item("mniEditSelectAll")->isEnabled());

  item("mniEditSelectAll")->trigger();
  EXPECT_EQ(edit->selectedText(), QStringLiteral("abc"));
  // The entries' states are worked out when the pop-up is prepared for a field, so it is prepared
  // anew after the selection has changed. Now the text is selected: Cut is on, and Select All has
  // nothing left to do.
  popup.PrepareFor(edit);
  EXPECT_TRUE(item("mniEditCut")->isEnabled());
  EXPECT_FALSE(item("mniEditSelectAll")->isEnabled());
  item("mniEditCut")->trigger();
  EXPECT_EQ(edit->text(), QString());
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("abc"));
  popup.PrepareFor(edit);
  EXPECT_TRUE(item("mniEditPaste")->isEnabled());
  // The cut is the edit's first undoable change, so Undo becomes available together with Paste.
  EXPECT_TRUE(item("mniEditUndo")->isEnabled());
  item("mniEditPaste")->trigger();
  EXPECT_EQ(edit->text(), QStringLiteral("abc"));
  EXPECT_TRUE(item("mniEditInsertTag")->isEnabled());
  EXPECT_EQ(ModalDuring([&] { item("mniEditInsertTag")->trigger(); }), "InsertTagWnd");

  // A script editor offers Undo always, and the tag window over its selection.
  auto* editor = new QPlainTextEdit(window->MethodsPage());
  popup.PrepareFor(editor);
  EXPECT_TRUE(item("mniEditUndo")->isEnabled());
  EXPECT_TRUE(item("mniEditInsertTag")->isEnabled());
  EXPECT_EQ(ModalDuring([&] { item("mniEditInsertTag")->trigger(); }), "InsertTagWnd");
  // The cut text is removed again so that it does not carry over into another test.
  QApplication::clipboard()->clear();
}

// "Insert &Tag" and "Cu&t" share the letter T: Qt's menu only moved between the two,
// even with Cut disabled, so the tag window could not be opened from the keyboard.
TEST_F(VantMainMenu, TheEditPopupsLetterTOpensTheTagWindowWhileCutIsDisabled) {
  auto window = Show();
  TEditPopup& popup = window->EditPopup();
  auto* edit = new QLineEdit(window->MethodsPage());
  edit->show();
  edit->setFocus();
  const QPoint centre = edit->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Keyboard, centre, edit->mapToGlobal(centre));
  QApplication::sendEvent(edit, &event);
  ASSERT_TRUE(popup.isVisible());
  // The field is empty, so Cut is disabled; the letter check below depends on this.
  ASSERT_FALSE(FindChild<QAction>(popup, "mniEditCut")->isEnabled());
  // The key goes to the pop-up itself, which holds the keyboard while it is open.
  EXPECT_EQ(ModalDuring([&] { QTest::keyClick(&popup, Qt::Key_T); }), "InsertTagWnd");
  EXPECT_FALSE(popup.isVisible());

  // With text selected both are enabled: the letter moves between them as before.
  edit->setText(QStringLiteral("abc"));
  edit->selectAll();
  // sendEvent does not take ownership, so the event on the stack can be sent a second time.
  QApplication::sendEvent(edit, &event);
  ASSERT_TRUE(popup.isVisible());
  QTest::keyClick(&popup, Qt::Key_T);
  EXPECT_TRUE(popup.isVisible());
  // Unchanged text shows that the letter did not trigger Cut, which would have removed the
  // selection.
  EXPECT_EQ(edit->text(), QStringLiteral("abc"));
  popup.hide();
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(VantMainMenu, ToolCommandsOpenTheirWindows) {
  auto window = Show();
  // The two extensions differ on purpose: that is what the metadata command refuses, with a
  // message instead of a window.
  for (const char* name : {"a.jpg", "b.png"}) {
    window->Controller().Items().Add(std::make_unique<TRenInfo>(files_ / name, true));
  }
  FindChild<QAction>(*window, "mniMetadata")->trigger();
  EXPECT_EQ(ui_.OnlyMessage(), "All items in the list must have the same file extension");
  // The expected message is removed so that the check at the end catches a message from a later
  // command.
  ui_.Messages.clear();

  EXPECT_EQ(ModalDuring([&] { FindChild<QAction>(*window, "mniUndoBatch")->trigger(); }), "UndoBatchForm");
  EXPECT_EQ(ModalDuring([&] { FindChild<QAction>(*window, "mniColumns")->trigger(); }), "CustomizeCols");
  // Settings closed with OK read the items again.
  test::WriteFile(files_ / "c.txt", "1");
  window->Controller().Items().Clear();
  window->Controller().AddToList({files_ / "c.txt"});
  // The size of 1 is the state before the file grows. Without this check, the 3 further down could
  // have been there from the start.
  ASSERT_EQ(window->Controller().Items()[0]->Size, 1);
  test::WriteFile(files_ / "c.txt", "123");
  QTimer::singleShot(0, [] {
    // Accepting the dialog has the effect of OK. The timer is set before the trigger because the
    // command blocks until the dialog is closed.
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
  });
  FindChild<QAction>(*window, "mniSettings")->trigger();
  EXPECT_EQ(window->Controller().Items()[0]->Size, 3);
  // The about box is made once and kept while it is open.
  FindChild<QAction>(*window, "mniAbout")->trigger();
  FindChild<QAction>(*window, "mniAbout")->trigger();
  // Two triggers leave one box. It does not block, or the second trigger would not be reached
  // while the first box is open.
  EXPECT_EQ(window->findChildren<TAbout*>().size(), 1);
  EXPECT_TRUE(window->findChild<TAbout*>()->isVisible());
  EXPECT_TRUE(ui_.Messages.empty());
}

}  // namespace
}  // namespace vant
