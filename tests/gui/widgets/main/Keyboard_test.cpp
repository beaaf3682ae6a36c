// The main window as a keyboard-only user meets it: Tab reaches every command's
// button and leaves the grid, Alt+letter and F10 open the menu bar's groups, every command of
// those groups has a mnemonic, and every button that shows no text has a name a
// screen reader can say.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/items/settings/Config.h"
#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"
#include "gui/core/MainController.h"
#include "gui/widgets/main/VantMain.h"

namespace vant {
namespace {

using test::FindChild;
using test::ProcessUntil;

class Keyboard : public test::MainWindowTest {
 protected:
  std::unique_ptr<TVantMain> Show() {
    auto window = std::make_unique<TVantMain>(ui_, std::vector<std::string>{}, files_.Path());
    window->show();
    EXPECT_TRUE(ProcessUntil([&] { return window->IsIdle(); }));
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
  }

  // Two methods, the second one open, so every method command but the downward ones
  // can run; and a file in the grid.
  void Fill(TVantMain& window) {
    WriteMethodList(home_ / "list.vant", "x");
    window.Controller().LoadMethodsFile(home_ / "list.vant", false);
    window.findChild<QToolButton*>(QStringLiteral("btnAddMethod"))->menu()->actions().value(0)->trigger();
    test::WriteFile(files_ / "a.txt", "a");
    window.Controller().AddToList({files_ / "a.txt"});
    QApplication::processEvents();
  }

  // The controls Tab reaches from `start` until it comes back to it, in order; empty
  // when the focus gets lost on the way.
  static std::vector<QWidget*> TabStops(QWidget* start) {
    start->setFocus();
    if (!ProcessUntil([&] { return QApplication::focusWidget() == start; })) return {};
    std::vector<QWidget*> stops;
    for (int i = 0; i < 500; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* focus = QApplication::focusWidget();
      if (focus == nullptr) return {};
      if (focus == start) break;
      stops.push_back(focus);
    }
    return stops;
  }

  // What a button is called in a test's message: its name, its action's, or its text.
  static std::string NameOf(const QWidget* widget) {
    if (!widget->objectName().isEmpty()) return widget->objectName().toStdString();
    if (const auto* tool = qobject_cast<const QToolButton*>(widget); tool && tool->defaultAction()) {
      if (!tool->defaultAction()->objectName().isEmpty()) return tool->defaultAction()->objectName().toStdString();
    }
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    if (button && !button->text().isEmpty()) return button->text().toStdString();
    return widget->metaObject()->className();
  }

  test::FakeUi ui_;
};

TEST_F(Keyboard, TabReachesEveryCommandButtonAndLeavesTheGrid) {
  auto window = Show();
  Fill(*window);
  const std::vector<QWidget*> stops = TabStops(window->ItemsView());
  const std::set<const QWidget*> reached(stops.begin(), stops.end());
  // The commands' buttons: the menu bar, the method bar with "Add method" and the method
  // commands, the quick-add bar, the batch controls.
  std::vector<std::string> missed;
  for (const char* area : {"pnlListMenu", "MethodBar", "pnlMethodsAdd", "pnlMethodsTitle", "pnlBatchMode"}) {
    for (const QAbstractButton* button : FindChild<QWidget>(*window, area)->findChildren<QAbstractButton*>()) {
      if (button->isVisible() && button->isEnabled() && !reached.count(button)) missed.push_back(NameOf(button));
    }
  }
  EXPECT_EQ(missed, std::vector<std::string>{});
  EXPECT_FALSE(reached.empty());
}

// The method bar, the quick-add buttons and each method's frame were made after the rest
// of the window, so Tab reached them only after the batch's Start button; the scroll
// boxes around the menu bar and the methods were stops without a name.
TEST_F(Keyboard, TabWalksTheMethodsPanelInReadingOrderAndEveryStopHasAName) {
  auto window = Show();
  Fill(*window);
  const std::vector<QWidget*> stops = TabStops(FindChild<QWidget>(*window, "btnBatchMethodsLoad"));
  ASSERT_FALSE(stops.empty());
  std::vector<std::string> unnamed;
  for (QWidget* focus : stops) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(focus);
    if (accessible == nullptr || accessible->text(QAccessible::Name).trimmed().isEmpty()) {
      unnamed.push_back(NameOf(focus));
    }
  }
  EXPECT_EQ(unnamed, std::vector<std::string>{});

  // The first stop inside each part, in the order Tab reaches them.
  const auto firstIn = [&](const char* area) {
    const QWidget* parent = FindChild<QWidget>(*window, area);
    const auto at = std::find_if(stops.begin(), stops.end(), [&](const QWidget* w) { return parent->isAncestorOf(w); });
    return static_cast<int>(at - stops.begin());
  };
  const int count = static_cast<int>(stops.size());
  const std::vector<std::pair<const char*, int>> order = {
      {"btnBatchMethodsSave", firstIn("pnlMethodsTitle")}, {"MethodBar", firstIn("MethodBar")},
      {"pnlMethodsAdd", firstIn("pnlMethodsAdd")},         {"pnlMethods", firstIn("pnlMethods")},
      {"pnlListMenu", firstIn("pnlListMenu")},             {"pnlBatchMode", firstIn("pnlBatchMode")}};
  for (size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(order[i].first);
    EXPECT_LT(order[i].second, count);
    if (i > 0) {
      EXPECT_LT(order[i - 1].second, order[i].second);
    }
  }
  EXPECT_EQ(stops.front()->objectName().toStdString(), "btnBatchMethodsSave");
}

TEST_F(Keyboard, AltLettersAndF10OpenTheMenuBarGroups) {
  auto window = Show();
  struct Case {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Command;
  };
  const Case cases[] = {{Qt::Key_F10, Qt::NoModifier, "mniAddFiles"}, {Qt::Key_A, Qt::AltModifier, "mniAddFiles"},
                        {Qt::Key_L, Qt::AltModifier, "mniListClear"}, {Qt::Key_O, Qt::AltModifier, "AutoRefresh"},
                        {Qt::Key_T, Qt::AltModifier, "mniUndoBatch"}, {Qt::Key_H, Qt::AltModifier, "mniAbout"},
                        {Qt::Key_A, Qt::AltModifier, "mniImport"}};
  for (const bool compact : {false, true}) {
    if (compact) FindChild<QToolButton>(*window, "imgSmallMenuCollapse")->click();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Command) + (compact ? " compact" : ""));
      window->ItemsView()->setFocus();
      ASSERT_TRUE(ProcessUntil([&] { return QApplication::focusWidget() == window->ItemsView(); }));
      QTest::keyClick(QApplication::focusWidget(), c.Key, c.Modifiers);
      QApplication::processEvents();
      QMenu* menu = nullptr;
      for (QMenu* candidate : window->findChildren<QMenu*>()) {
        if (candidate->isVisible()) menu = candidate;
      }
      ASSERT_NE(menu, nullptr);
      const QList<QAction*> actions = menu->actions();
      EXPECT_TRUE(std::any_of(actions.begin(), actions.end(),
                              [&](const QAction* a) { return a->objectName() == QLatin1String(c.Command); }));
      menu->close();
      QApplication::processEvents();
    }
  }
}

TEST_F(Keyboard, EveryGroupOfTheMenuBarShowsTheLetterAltOpensItWith) {
  // Help showed no letter: a mnemonic of its button's would have collided with the
  // window's own Alt+H (the AltLetters test shows that still opens it).
  auto window = Show();
  const struct {
    const char* Name;
    const char* Letter;
  } groups[] = {{"lblToolbarAdd", "A"}, {"lblToolbarList", "L"}, {"lblToolbarOptions", "O"},
                {"lblToolbarNameCollisionRule", "C"}, {"lblToolbarTools", "T"}};
  for (const auto& group : groups) {
    SCOPED_TRACE(group.Name);
    const QString text = FindChild<QLabel>(*window, group.Name)->text();
    EXPECT_TRUE(text.contains(QStringLiteral("<u>%1</u>").arg(QLatin1String(group.Letter)), Qt::CaseInsensitive))
        << text.toStdString();
  }
  EXPECT_EQ(QKeySequence::mnemonic(FindChild<QToolButton>(*window, "btnHelp")->text()),
            QKeySequence(Qt::ALT | Qt::Key_H));
  // The compact row showed none, though the same Alt+letters open its menus.
  const struct {
    const char* Name;
    Qt::Key Key;
  } buttons[] = {{"tbSmallMenuAdd", Qt::Key_A},   {"tbSmallMenuList", Qt::Key_L}, {"tbSmallMenuOptions", Qt::Key_O},
                 {"tbSmallMenuTools", Qt::Key_T}, {"tbSmallMenuHelp", Qt::Key_H}};
  for (const auto& button : buttons) {
    SCOPED_TRACE(button.Name);
    const auto* shown = FindChild<QToolButton>(*window, button.Name);
    EXPECT_EQ(QKeySequence::mnemonic(shown->text()), QKeySequence(Qt::ALT | button.Key));
    // The window's shortcut opens the group; the button registers none of its own.
    EXPECT_TRUE(shown->shortcut().isEmpty());
  }
}

TEST_F(Keyboard, EveryCommandOfTheMenuBarHasItsOwnMnemonic) {
  auto window = Show();
  for (const char* name : {"PopupSmallMenuAdd", "PopupSmallMenuList", "PopupSmallMenuOptions", "PopupSmallMenuTools",
                           "PopupImport", "PopupHelp", "PopupList"}) {
    SCOPED_TRACE(name);
    std::set<QChar> letters;
    for (const QAction* action : FindChild<QMenu>(*window, name)->actions()) {
      if (action->isSeparator() || !action->isVisible()) continue;
      const QString text = action->text();
      const qsizetype amp = text.indexOf(QLatin1Char('&'));
      const bool mnemonic = amp >= 0 && amp + 1 < text.size() && text[amp + 1] != QLatin1Char('&');
      EXPECT_TRUE(mnemonic || !action->shortcut().isEmpty()) << text.toStdString();
      if (mnemonic) {
        EXPECT_TRUE(letters.insert(text[amp + 1].toLower()).second) << text.toStdString();
      }
    }
  }
}

TEST_F(Keyboard, ButtonsWithoutTextHaveANameAScreenReaderSays) {
  auto window = Show();
  Fill(*window);
  // Move mode shows the output folder's buttons.
  window->Controller().SetBatchMode(TBatchMode::Move);
  QApplication::processEvents();
  std::vector<std::string> unnamed;
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    // Qt's own: a table's corner button (hidden here), a tool bar's overflow arrow.
    if (button->objectName().startsWith(QLatin1String("qt_")) ||
        QLatin1String(button->metaObject()->className()) == QLatin1String("QTableCornerButton")) {
      continue;
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    if (accessible->text(QAccessible::Name).trimmed().isEmpty()) unnamed.push_back(NameOf(button));
  }
  EXPECT_EQ(unnamed, std::vector<std::string>{});
}

}  // namespace
}  // namespace vant
