#include "gui/widgets/methods/MethodAccordion.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include "core/items/settings/AppPaths.h"
#include "core/methods/BatchMethod.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"
#include "gui/core/LeftPanelLogic.h"
#include "gui/core/MainController.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/main/ShownMainWindow.h"
#include "gui/widgets/main/VantMain.h"
#include "gui/widgets/methods/MethodHeaderFrame.h"

namespace vant {
namespace {

class MethodAccordion : public test::ShownMainWindowTest {
 protected:
  TMethodAccordion& Accordion() const { return window_->MethodAccordion(); }
  TMethodList& List() const { return Accordion().List(); }

  // The add action of the quick-add bar for a method identifier.
  QAction* AddAction(const char* name) const {
    for (QAction* action : window_->findChild<QWidget*>(QStringLiteral("mnuAddBatchMethod"))->actions()) {
      if (action->data().toString() == QLatin1String(name)) return action;
    }
    ADD_FAILURE() << "no add action for " << name;
    return nullptr;
  }
};

// The bar is told to paint in `wanted`.
void ExpectBarColours(const TMethodHeaderFrame& header, const THeaderColours& wanted, const char* state) {
  const THeaderColours seen = header.Colours();
  EXPECT_EQ(seen.Pen.name().toStdString(), wanted.Pen.name().toStdString()) << state;
  EXPECT_EQ(seen.Top.name().toStdString(), wanted.Top.name().toStdString()) << state;
  EXPECT_EQ(seen.Bottom.name().toStdString(), wanted.Bottom.name().toStdString()) << state;
}

TEST_F(MethodAccordion, TheAddActionsBuildRowsNumberedInOrderWithOneExpanded) {
  AddAction("replace")->trigger();
  AddAction("trim")->trigger();
  List().TitleClick(0);
  AddAction("add")->trigger();

  ASSERT_EQ(Accordion().Count(), 3u);
  EXPECT_EQ(Accordion().Row(0).HeaderFrame()->Title(), QStringLiteral("1: Replace"));
  EXPECT_EQ(Accordion().Row(1).HeaderFrame()->Title(), QStringLiteral("2: Add"));
  EXPECT_EQ(Accordion().Row(2).HeaderFrame()->Title(), QStringLiteral("3: Trim"));
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Accordion().Row(i).OptionsFrame()->isVisible(), i == 1) << i;
    EXPECT_EQ(Accordion().Row(i).Expanded(), i == 1) << i;
  }
  EXPECT_FALSE(window_->NoMethodsLabel()->isVisible());
  // The same action sits in the method bar and in the title bars' menu.
  QAction* up = window_->findChild<QAction*>(QStringLiteral("mniBatchMethodsUp"));
  ASSERT_NE(up, nullptr);
  EXPECT_TRUE(Accordion().MethodBar()->actions().contains(up));
  EXPECT_TRUE(Accordion().PopupMethod()->actions().contains(up));
  EXPECT_TRUE(up->isEnabled());

  // Up on the first and Down on the last are disabled.
  List().TitleClick(0);
  EXPECT_FALSE(up->isEnabled());
  EXPECT_FALSE(Accordion().CommandAction(TMethodCommand::Top)->isEnabled());
  EXPECT_TRUE(Accordion().CommandAction(TMethodCommand::Down)->isEnabled());
  List().TitleClick(2);
  EXPECT_FALSE(Accordion().CommandAction(TMethodCommand::Down)->isEnabled());
  EXPECT_FALSE(Accordion().CommandAction(TMethodCommand::Bottom)->isEnabled());
  EXPECT_TRUE(up->isEnabled());
  // Nothing expanded: only Clear is left.
  List().TitleClick(2);
  for (TMethodCommand command : {TMethodCommand::Delete, TMethodCommand::Up, TMethodCommand::Down,
                                 TMethodCommand::Top, TMethodCommand::Bottom}) {
    EXPECT_FALSE(Accordion().CommandAction(command)->isEnabled());
  }
  EXPECT_TRUE(Accordion().CommandAction(TMethodCommand::Clear)->isEnabled());
}

// Adding a method left the focus on the button that added it, so a keyboard user had to
// Tab through the rest of the panel to reach the new method's options.
TEST_F(MethodAccordion, AddingAMethodPutsTheFocusInItsFirstField) {
  QWidget* quickAdd = window_->findChild<QWidget*>(QStringLiteral("mnuAddBatchMethod"));
  for (const char* name : {"replace", "trim", "add"}) {
    SCOPED_TRACE(name);
    QToolButton* button = nullptr;
    for (QToolButton* b : quickAdd->findChildren<QToolButton*>()) {
      if (b->defaultAction() == AddAction(name)) button = b;
    }
    ASSERT_NE(button, nullptr);
    button->setFocus();
    ASSERT_TRUE(test::ProcessUntil([&] { return QApplication::focusWidget() == button; }));
    QTest::keyClick(button, Qt::Key_Space);
    const TMethodUI& row = Accordion().Row(static_cast<size_t>(List().IndexOfExpanded()));
    EXPECT_EQ(row.HeaderFrame()->Title().section(QLatin1Char(' '), 1).toLower().toStdString(), name);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(row.OptionsFrame()->isAncestorOf(focus)) << focus->objectName().toStdString();
  }
}

// The Timestamp frame set its eight "Set to" buttons in two columns, wider than the
// method panel at its narrowest: the panel scrolled sideways, and the title bar's
// Delete button went out of view (wholly at scale 2). Every frame, in each of the
// layouts its options give it, fits the narrowest panel beside a vertical scroll bar.
TEST_F(MethodAccordion, EveryFrameFitsTheNarrowestPanelWithItsTitleBarButtonsInView) {
  auto* split = window_->findChild<QSplitter*>(QStringLiteral("splitMain"));
  auto* area = window_->findChild<QScrollArea*>(QStringLiteral("pnlMethods"));
  ASSERT_NE(split, nullptr);
  ASSERT_NE(area, nullptr);
  // As under a list of methods longer than the panel.
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  split->setSizes({TLeftPanelLogic::kMinimumWidth, 4000});
  std::vector<std::pair<std::string, TJson>> cases;
  for (const TBatchMethodClass& cls : BatchMethods().Classes()) cases.emplace_back(cls.Name, TJson::object());
  for (const char* change : {"absolute", "relative", "filenamepattern"})
    cases.emplace_back("timestamp", TJson{{"change", change}});
  cases.emplace_back("renumber", TJson{{"change", "relative"}, {"zeropad", "manual"}});
  cases.emplace_back("newcase", TJson{{"newcaselocation", "position"}});
  for (const auto& [name, options] : cases) {
    SCOPED_TRACE(name + " " + options.dump());
    const size_t index = List().AddMethod(*BatchMethods().Find(name), true, &options);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_EQ(window_->findChild<QWidget*>(QStringLiteral("pnlLeft"))->width(), TLeftPanelLogic::kMinimumWidth);
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    const TMethodHeaderFrame& header = *Accordion().Row(index).HeaderFrame();
    for (const char* button : {"btnChecked", "btnDelete"}) {
      const QWidget* widget = header.findChild<QWidget*>(QLatin1String(button));
      const QRect inView(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
      EXPECT_TRUE(area->viewport()->rect().contains(inView)) << button;
    }
    List().RemoveMethod(index);
  }
}

TEST_F(MethodAccordion, DeletingTheOnlyMethodShowsTheLabelAndSavesAnEmptyList) {
  AddAction("replace")->trigger();
  QSignalSpy presets(&List(), &TMethodList::PresetSelectionCleared);
  QPointer<TMethodFrame> frame = Accordion().Row(0).OptionsFrame();
  QPointer<TMethodHeaderFrame> header = Accordion().Row(0).HeaderFrame();
  QWidget* deleteButton = header->findChild<QWidget*>(QStringLiteral("btnDelete"));
  ASSERT_NE(deleteButton, nullptr);

  QSignalSpy preview(&List(), &TMethodList::PreviewRequested);
  QTest::mouseClick(deleteButton, Qt::LeftButton);
  EXPECT_EQ(preview.count(), 1);

  // The frames let go of the method at once and are gone after the event; a change
  // the frame still announces reaches nobody.
  ASSERT_FALSE(frame.isNull());
  EXPECT_EQ(frame->Method(), nullptr);
  emit frame->Changed();
  EXPECT_EQ(preview.count(), 1);
  EXPECT_EQ(header->Method(), nullptr);
  EXPECT_FALSE(frame->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frame.isNull());
  EXPECT_TRUE(header.isNull());

  EXPECT_EQ(Accordion().Count(), 0u);
  EXPECT_TRUE(window_->NoMethodsLabel()->isVisible());
  EXPECT_EQ(presets.count(), 1);
  window_->close();
  const auto methods = nlohmann::json::parse(test::ReadFile(GetAppPath(apMethodsVant)));
  EXPECT_EQ(methods["methods"], nlohmann::json::array());
}

TEST_F(MethodAccordion, TheTitleBarShowsTheMethodsState) {
  AddAction("replace")->trigger();
  AddAction("trim")->trigger();
  TMethodHeaderFrame* header = Accordion().Row(0).HeaderFrame();
  QWidget* title = header->TitlePanel();
  QWidget* checked = header->findChild<QWidget*>(QStringLiteral("btnChecked"));
  QWidget* unchecked = header->findChild<QWidget*>(QStringLiteral("btnUnchecked"));
  QSignalSpy preview(&List(), &TMethodList::PreviewRequested);

  QTest::mouseClick(checked, Qt::LeftButton);
  EXPECT_FALSE(List().Method(0).Active);
  EXPECT_FALSE(checked->isVisible());
  EXPECT_TRUE(unchecked->isVisible());
  EXPECT_EQ(preview.count(), 1);
  ASSERT_EQ(title->height(), TMethodHeaderFrame::kBarHeight);
  // The bar is told the colours of the method's state (which colours those are is the
  // style's business; that the three states differ is the point).
  const THeaderColours inactive = HeaderColours(false, false);
  const THeaderColours collapsed = HeaderColours(true, false);
  const THeaderColours expanded = HeaderColours(true, true);
  EXPECT_NE(inactive.Bottom, collapsed.Bottom);
  EXPECT_NE(collapsed.Bottom, expanded.Bottom);
  EXPECT_NE(inactive.Bottom, expanded.Bottom);
  ExpectBarColours(*header, inactive, "inactive");

  QTest::mouseClick(unchecked, Qt::LeftButton);
  EXPECT_TRUE(List().Method(0).Active);
  ExpectBarColours(*header, collapsed, "active, collapsed");
  QTest::mouseClick(title, Qt::LeftButton);
  EXPECT_EQ(List().IndexOfExpanded(), 0);
  ExpectBarColours(*header, expanded, "expanded");

  List().Method(0).Description = "photos";
  Accordion().UpdateHeaders();
  EXPECT_EQ(header->Title(), QStringLiteral("1: Replace: photos"));
  EXPECT_EQ(title->toolTip(), QStringLiteral("photos"));

  // An option changed in the frame starts the preview and refreshes the title.
  const int before = preview.count();
  List().Method(0).Description = "renamed";
  emit Accordion().Row(0).OptionsFrame()->Changed();
  EXPECT_EQ(preview.count(), before + 1);
  EXPECT_EQ(header->Title(), QStringLiteral("1: Replace: renamed"));
}

TEST_F(MethodAccordion, AFrameIsMadeFromTheTableOrIsThePlainOne) {
  class TTestFrame : public TMethodFrame {
   public:
    using TMethodFrame::TMethodFrame;
  };
  TMethodFrameTable table;
  table.Register("trim", NewMethodFrame<TTestFrame>);
  auto trim = BatchMethods().Create("trim");
  auto replace = BatchMethods().Create("replace");
  TJson options = replace->SaveToJSON();
  options["replace"] = "IMG_";
  replace->LoadFromJSON(options);
  QWidget parent;

  TMethodFrame* own = CreateFrameForMethod(*trim, ui_, &parent, table);
  EXPECT_NE(dynamic_cast<TTestFrame*>(own), nullptr);
  EXPECT_EQ(own->Method(), trim.get());
  EXPECT_EQ(TAppGuiHelper::HelpKeyword(own), "method_trim");

  TMethodFrame* plain = CreateFrameForMethod(*replace, ui_, &parent, table);
  ASSERT_NE(dynamic_cast<TMethodFramePlain*>(plain), nullptr);
  EXPECT_EQ(plain->Method(), replace.get());
  const QString shown = plain->findChild<QLabel*>(QStringLiteral("lblPlainOptions"))->text();
  EXPECT_TRUE(shown.contains(QStringLiteral("replace: IMG_"))) << shown.toStdString();
  // Nothing in it can be edited.
  EXPECT_TRUE(plain->findChildren<QWidget*>().size() == 2) << "only the two labels";
}

TEST_F(MethodAccordion, ALoadedListReplacesTheRows) {
  AddAction("trim")->trigger();
  QPointer<TMethodFrame> old = Accordion().Row(0).OptionsFrame();
  WriteMethodList(files_ / "p.vant", "IMG");
  window_->Controller().LoadMethodsFile(files_ / "p.vant", false);
  EXPECT_EQ(old->Method(), nullptr);
  ASSERT_EQ(Accordion().Count(), 1u);
  EXPECT_EQ(Accordion().Row(0).HeaderFrame()->Title(), QStringLiteral("1: Replace"));
  EXPECT_TRUE(Accordion().Row(0).Expanded());
}

}  // namespace
}  // namespace vant
