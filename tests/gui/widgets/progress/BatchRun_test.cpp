// The windows of a batch in the real main window: the pre-renaming window, the errors
// question, the progress window with its summary and the result frame, driven through
// their buttons on files in a temporary folder.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/Columns.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"
#include "core/items/settings/Config.h"
#include "core/items/settings/MutableConfig.h"
#include "core/methods/Undo.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"
#include "gui/TreeRows.h"
#include "gui/core/MainController.h"
#include "gui/core/RunControl.h"
#include "gui/widgets/main/BatchResultFrame.h"
#include "gui/widgets/main/BatchWindows.h"
#include "gui/widgets/main/ItemsGrid.h"
#include "gui/widgets/main/VantMain.h"
#include "gui/widgets/progress/PreRenaming.h"
#include "gui/widgets/progress/Progress.h"
#include "gui/widgets/progress/ProgressError.h"
#include "support/NewNameList.h"

namespace vant {
namespace {

using test::ProcessUntil;
using test::TreeRows;

// Answers the modal windows as they come up, in order: each step waits for the active
// modal window of its name and then acts on it.
class ModalScript {
 public:
  struct Step {
    const char* Window;
    std::function<void(QWidget*)> Act;
  };
  explicit ModalScript(std::deque<Step> steps) : steps_(std::move(steps)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (steps_.empty() || !modal || modal->objectName() != QLatin1String(steps_.front().Window)) return;
      Step step = std::move(steps_.front());
      steps_.pop_front();
      step.Act(modal);
    });
    timer_.start();
  }
  bool Done() const { return steps_.empty(); }

 private:
  std::deque<Step> steps_;
  QTimer timer_;
};

void Click(QWidget* window, const char* button) {
  auto* found = window->findChild<QPushButton*>(QLatin1String(button));
  ASSERT_NE(found, nullptr) << button;
  found->click();
}

class BatchRunWindow : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    LoadDefaultStatusTexts();
  }

  std::unique_ptr<TVantMain> Show() {
    auto window = std::make_unique<TVantMain>(ui_, std::vector<std::string>{}, files_.Path());
    window->show();
    EXPECT_TRUE(ProcessUntil([&] { return window->IsIdle(); }));
    return window;
  }

  void Prepare(TVantMain& window, const std::vector<std::string>& names, const std::vector<std::string>& extra = {}) {
    test::WriteFile(home_ / "list.vant", test::NewNameMethodList("<Name>-1"));
    window.Controller().LoadMethodsFile(home_ / "list.vant", false);
    std::vector<std::string> paths;
    for (const std::string& name : names) {
      test::WriteFile(files_ / name, name);
      paths.push_back(files_ / name);
    }
    for (const std::string& name : extra) test::WriteFile(files_ / name, name);
    window.Controller().AddToList(paths);
  }

  static std::string LabelText(const QWidget* parent, const char* name) {
    const auto* label = parent->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text().toStdString() : "<missing " + std::string(name) + ">";
  }

  test::FakeUi ui_;
};

TEST_F(BatchRunWindow, ACleanBatchClosesItsProgressWindowAndShowsTheResult) {
  auto window = Show();
  Prepare(*window, {"a.txt", "b.txt"});
  std::vector<std::string> preRows;
  ModalScript script({{"PreRenaming", [&](QWidget* dialog) {
                         preRows = TreeRows(dialog->findChild<QTreeWidget*>(QStringLiteral("ListView1")));
                         Click(dialog, "btnStart");
                       }}});
  window->StartBatchButton()->click();
  ASSERT_TRUE(ProcessUntil([&] { return script.Done() && !window->Controller().Busy; }));

  EXPECT_EQ(preRows, (std::vector<std::string>{"Methods:|1", "Items:|2", "Batch mode:|Rename"}));
  EXPECT_TRUE(test::Exists(files_ / "a-1.txt"));
  EXPECT_TRUE(test::Exists(files_ / "b-1.txt"));
  TProgress* progress = window->BatchWindows().ProgressWindow();
  ASSERT_NE(progress, nullptr);
  EXPECT_FALSE(progress->isVisible());
  ASSERT_NE(window->ResultFrame(), nullptr);
  EXPECT_TRUE(window->ResultPanelVisible());
  EXPECT_EQ(LabelText(window->ResultFrame(), "lblTotalNumber"), "2");
  EXPECT_EQ(LabelText(window->ResultFrame(), "lblNumberErrors"), "0");
  EXPECT_TRUE(window->ResultFrame()->findChild<QPushButton*>(QStringLiteral("btnShowErrors"))->isHidden());
  EXPECT_TRUE(window->Controller().Items().Empty());
  EXPECT_EQ(LabelText(window.get(), "lblStatusItemCount"), "   0 Items");

  // The links add the frame's lists again; adding hides the panel, the link shows it.
  auto* addAll = window->ResultFrame()->findChild<QLabel*>(QStringLiteral("linkAddAll"));
  ASSERT_NE(addAll, nullptr);
  EXPECT_EQ(addAll->toolTip().toStdString(), "2 Items");
  emit addAll->linkActivated(QStringLiteral("add"));
  EXPECT_EQ(window->Controller().Items().Count(), 2u);
  EXPECT_FALSE(window->ResultPanelVisible());
  auto* link = window->findChild<QLabel*>(QStringLiteral("lblStatusLastResult"));
  ASSERT_NE(link, nullptr);
  EXPECT_FALSE(link->isHidden());
  emit link->linkActivated(QStringLiteral("last"));
  EXPECT_TRUE(window->ResultPanelVisible());
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(BatchRunWindow, KeysReachTheMainWindowAgainOnceTheProgressWindowHasGone) {
  // The progress window went away hidden, still the application's active window: keys
  // went nowhere and the main window's shortcuts were dead until it was clicked.
  auto window = Show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Prepare(*window, {"a.txt"});
  ModalScript script({{"PreRenaming", [](QWidget* dialog) { Click(dialog, "btnStart"); }}});
  window->StartBatchButton()->click();
  ASSERT_TRUE(ProcessUntil([&] { return script.Done() && !window->Controller().Busy; }));
  ASSERT_TRUE(test::Exists(files_ / "a-1.txt"));
  ASSERT_FALSE(window->BatchWindows().ProgressWindow()->isVisible());

  EXPECT_TRUE(ProcessUntil([&] { return QApplication::activeWindow() == window.get(); }));
}

// Started by F9 and Return, the run left the keys with its hidden progress window:
// Alt+A, Alt+T, F9 and Tab did nothing until the main window was clicked. Every key
// here goes where the application sends keys (its focus window), and the focus is read
// the way a screen reader reads it.
TEST_F(BatchRunWindow, KeysReachTheMainWindowAfterARunStartedByKeys) {
  auto window = Show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  Prepare(*window, {"a.txt", "b.txt"});
  window->ItemsView()->setFocus();
  ModalScript script({{"PreRenaming", [](QWidget* dialog) {
                         // The keys go where the application sends them once the window is up.
                         ASSERT_TRUE(
                             ProcessUntil([&] { return QGuiApplication::focusWindow() == dialog->windowHandle(); }));
                         QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
                       }}});
  QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_F9);
  ASSERT_TRUE(ProcessUntil([&] { return script.Done() && !window->Controller().Busy; }));
  ASSERT_TRUE(test::Exists(files_ / "a-1.txt"));
  ASSERT_FALSE(window->BatchWindows().ProgressWindow()->isVisible());

  // The focus a screen reader finds lies in the main window.
  ASSERT_TRUE(ProcessUntil([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
  QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
  ASSERT_NE(application, nullptr);
  QAccessibleInterface* focus = application->focusChild();
  ASSERT_NE(focus, nullptr);
  while (QAccessibleInterface* inner = focus->focusChild()) {
    if (inner == focus) break;
    focus = inner;
  }
  ASSERT_NE(focus->object(), nullptr);
  auto* focused = qobject_cast<QWidget*>(focus->object());
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->window(), window.get());
  EXPECT_TRUE(focus->state().focused);

  // Alt+A opens the "Add" menu.
  QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_A, Qt::AltModifier);
  QMenu* menu = nullptr;
  ASSERT_TRUE(ProcessUntil([&] {
    for (QMenu* candidate : window->findChildren<QMenu*>()) {
      if (candidate->isVisible()) menu = candidate;
    }
    return menu != nullptr;
  }));
  const QList<QAction*> actions = menu->actions();
  EXPECT_TRUE(std::any_of(actions.begin(), actions.end(),
                          [](const QAction* a) { return a->objectName() == QLatin1String("mniAddFiles"); }));
  menu->close();
}

TEST_F(BatchRunWindow, KeysReachTheMainWindowAgainWhenARunStopsAtAQuestion) {
  // Cancel in the question before the run left no active window: the main window's
  // shortcuts were dead until it was clicked.
  const auto answer = [](const char* button) { return [button](QWidget* dialog) { Click(dialog, button); }; };
  const struct {
    const char* Question;
    std::deque<ModalScript::Step> Steps;
  } cases[] = {
      {"PreRenaming", {{"PreRenaming", answer("btnCancel")}}},
      {"ProgressError", {{"PreRenaming", answer("btnStart")}, {"ProgressError", answer("btnStop")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Question);
    auto window = Show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // b-1.txt exists: the run asks whether to go on with the error.
    Prepare(*window, {"a.txt", "b.txt"}, {"b-1.txt"});
    ModalScript script(c.Steps);
    window->StartBatchButton()->click();
    ASSERT_TRUE(ProcessUntil([&] { return script.Done() && !window->Controller().Busy; }));
    ASSERT_TRUE(test::Exists(files_ / "a.txt"));

    EXPECT_TRUE(ProcessUntil([&] { return QApplication::activeWindow() == window.get(); }));
  }
}

TEST_F(BatchRunWindow, ErrorsAreAskedAboutThenSummarisedAndTheChoiceIsAddedAgain) {
  auto window = Show();
  Prepare(*window, {"a.txt", "b.txt", "c.txt"}, {"c-1.txt"});
  std::vector<std::string> errorRows;
  std::vector<std::string> panels;
  ModalScript script({
      {"PreRenaming", [](QWidget* dialog) { Click(dialog, "btnStart"); }},
      {"ProgressError",
       [&](QWidget* dialog) {
         errorRows = TreeRows(dialog->findChild<QTreeWidget*>(QStringLiteral("ListView1")));
         panels = {LabelText(dialog, "StatusBar1Panel0"), LabelText(dialog, "StatusBar1Panel1")};
         Click(dialog, "btnSkip");
       }},
  });
  window->StartBatchButton()->click();
  ASSERT_TRUE(ProcessUntil([&] { return script.Done() && !window->Controller().Busy; }));

  EXPECT_EQ(errorRows, (std::vector<std::string>{files_ / "c.txt" + "|(109) " + GetStatusText(109)}));
  EXPECT_EQ(panels, (std::vector<std::string>{"Total files: 3", "Errors: 1"}));
  TProgress* progress = window->BatchWindows().ProgressWindow();
  ASSERT_NE(progress, nullptr);
  ASSERT_TRUE(progress->isVisible());
  EXPECT_TRUE(progress->isModal());
  EXPECT_EQ(LabelText(progress, "lblErrorsFoundValue"), "1");
  auto* combo = progress->findChild<QComboBox*>(QStringLiteral("cbAddFiles"));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 5);
  EXPECT_EQ(combo->itemText(1).toStdString(), "All items (3)");
  EXPECT_EQ(combo->itemText(2).toStdString(), "Items with errors (1)");
  EXPECT_EQ(combo->itemText(3).toStdString(), "Items without errors (2)");
  EXPECT_EQ(LabelText(window->ResultFrame(), "lblNumberErrors"), "1");

  // The error page, then OK with "Items with errors" chosen.
  Click(progress, "btnSeeErrors");
  EXPECT_TRUE(progress->ErrorPageShown());
  EXPECT_EQ(TreeRows(progress->findChild<QTreeWidget*>(QStringLiteral("ListView1"))),
            (std::vector<std::string>{files_ / "c.txt" + "|109|" + GetStatusText(109)}));
  combo->setCurrentIndex(afErrorItems);
  emit combo->activated(afErrorItems);
  Click(progress, "btnOK");
  EXPECT_FALSE(progress->isVisible());
  ASSERT_EQ(window->Controller().Items().Count(), 1u);
  EXPECT_EQ(window->Controller().Items()[0]->Filename, files_ / "c.txt");

  // "Show errors..." shows the window again; closing it adds nothing twice.
  window->ShowResultPanel(true);
  ModalScript again({{"Progress", [](QWidget* dialog) { dialog->close(); }}});
  Click(window->ResultFrame(), "btnShowErrors");
  EXPECT_TRUE(again.Done());
  EXPECT_EQ(window->Controller().Items().Count(), 1u);
  EXPECT_TRUE(ui_.Messages.empty());
}

// "Undo last batch..." after a batch that renamed nothing opened an empty list. It is
// offered only when the batch left a run to undo, and opens the dialog on that run.
TEST_F(BatchRunWindow, UndoLastBatchIsOfferedOnlyForABatchThatLeftARun) {
  auto window = Show();
  std::vector<std::string> opened;
  window->OpenUndoDialog = [&opened](const std::string& run) { opened.push_back(run); };
  const auto runBatch = [&] {
    ModalScript script({{"PreRenaming", [](QWidget* dialog) { Click(dialog, "btnStart"); }}});
    window->StartBatchButton()->click();
    ASSERT_TRUE(ProcessUntil([&] { return script.Done() && !window->Controller().Busy; }));
  };
  // Every name stays as it is: nothing to undo.
  test::WriteFile(home_ / "same.vant", test::NewNameMethodList("<Name>"));
  window->Controller().LoadMethodsFile(home_ / "same.vant", false);
  test::WriteFile(files_ / "a.txt", "a");
  window->Controller().AddToList({files_ / "a.txt"});
  runBatch();
  ASSERT_NE(window->ResultFrame(), nullptr);
  auto* undo = window->ResultFrame()->findChild<QPushButton*>(QStringLiteral("btnUndoBatch"));
  ASSERT_NE(undo, nullptr);
  EXPECT_FALSE(undo->isEnabled());

  Prepare(*window, {"b.txt"});
  runBatch();
  undo = window->ResultFrame()->findChild<QPushButton*>(QStringLiteral("btnUndoBatch"));
  ASSERT_TRUE(undo->isEnabled());
  undo->click();
  ASSERT_EQ(opened.size(), 1u);
  TUndoList run;
  run.LoadFromFile(opened[0]);
  ASSERT_EQ(run.Count(), 1u);
  EXPECT_EQ(run.GetItem(0).NewFilename, files_ / "b-1.txt");
}

// Why an item fails is read in the error list: every cell carries its whole text, and
// what does not fit is cut at its end, never in its middle.
TEST_F(BatchRunWindow, TheErrorListsShowWhyAnItemFailsInFull) {
  const std::string path = files_ / "a folder with a long name/and a file with a long name too.txt";
  const std::string error = "(109) " + GetStatusText(109);
  TProgressErrorList errors;
  errors.Rows = {{path, error}};
  errors.Total = 3;
  errors.Failed = 1;
  TProgressError question(errors, nullptr);
  auto* list = question.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->toolTip(0).toStdString(), path);
  EXPECT_EQ(list->topLevelItem(0)->toolTip(1).toStdString(), error);
  EXPECT_EQ(list->textElideMode(), Qt::ElideRight);

  TBatchProgress progress(1);
  TRenInfo item(path, true, TRenInfo::TMetaRead::OnFirstUse);
  item.SetErrorCode(109);
  progress.ItemDone(item);
  progress.FinishSummary();
  TProgress window(progress, nullptr);
  window.ShowSummary();
  window.ShowErrorPage();
  auto* page = window.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->topLevelItemCount(), 1);
  EXPECT_EQ(page->topLevelItem(0)->toolTip(2).toStdString(), GetStatusText(109));
  EXPECT_EQ(page->textElideMode(), Qt::ElideRight);
}

TEST_F(BatchRunWindow, ThePreRenamingTextNamesTheButtonItShows) {
  TPreRenaming window({{"Items:", "1"}}, [] { return true; }, nullptr);
  const QString message = window.findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
  QString button = window.findChild<QPushButton*>(QStringLiteral("btnStart"))->text();
  button.remove(QLatin1Char('&'));
  EXPECT_TRUE(message.contains(QStringLiteral("the ") + button + QStringLiteral(" button"))) << message.toStdString();
}

TEST_F(BatchRunWindow, TheProgressWindowRefusesToCloseWhileTheBatchRuns) {
  TBatchProgress progress(2);
  TProgress window(progress, nullptr);
  std::vector<bool> closes;
  window.OnClosing = [&](bool okButton) { closes.push_back(okButton); };
  window.show();
  window.close();
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(closes.empty());

  progress.FinishSummary();
  window.ShowSummary();
  Click(&window, "btnOK");
  EXPECT_FALSE(window.isVisible());
  window.show();
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(closes, (std::vector<bool>{true, false}));
}

TEST_F(BatchRunWindow, TheStopButtonIsNamedAndReachedByAltS) {
  TBatchProgress progress(2);
  TProgress window(progress, nullptr);
  window.show();
  auto* stop = window.findChild<QPushButton*>(QStringLiteral("btnStop"));
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->accessibleName().toStdString(), "Stop");
  ASSERT_TRUE(ProcessUntil([&] { return QApplication::focusWidget() && window.isAncestorOf(QApplication::focusWidget()); }));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
  // A mnemonic clicks its button after a short press.
  ASSERT_TRUE(ProcessUntil([&] { return progress.StopRequested(); }));
  EXPECT_FALSE(stop->isEnabled());
  // Stopping waits for the operation under way: the window stays until the summary.
  window.close();
  EXPECT_TRUE(window.isVisible());
}

TEST_F(BatchRunWindow, StopInTheProgressWindowEndsTheBatchAfterTheFirstItemAndSaysSo) {
  auto window = Show();
  Prepare(*window, {"a.txt", "b.txt", "c.txt"});
  ModalScript script({{"PreRenaming", [](QWidget* dialog) { Click(dialog, "btnStart"); }}});
  // The user presses Stop once the bar shows the first item done.
  bool pressed = false;
  QTimer stopper;
  stopper.setInterval(0);
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (pressed || !modal || modal->objectName() != QLatin1String("Progress")) return;
    auto* bar = modal->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    auto* stop = modal->findChild<QPushButton*>(QStringLiteral("btnStop"));
    if (!bar || bar->value() < 1 || !stop) return;
    pressed = true;
    stop->click();
  });
  stopper.start();
  window->StartBatchButton()->click();
  ASSERT_TRUE(ProcessUntil([&] { return script.Done() && pressed && !window->Controller().Busy; }));
  stopper.stop();

  EXPECT_TRUE(test::Exists(files_ / "a-1.txt"));
  for (const char* name : {"b.txt", "c.txt"}) EXPECT_TRUE(test::Exists(files_ / name)) << name;
  std::vector<std::string> names;
  const TBatchList& items = window->Controller().Items();
  for (size_t i = 0; i < items.Count(); ++i) names.push_back(items[i]->Name + items[i]->Ext);
  EXPECT_EQ(names, (std::vector<std::string>{"b.txt", "c.txt"}));
  // The summary stays up to say so; the result frame counts what was done.
  TProgress* progress = window->BatchWindows().ProgressWindow();
  ASSERT_NE(progress, nullptr);
  EXPECT_TRUE(progress->isVisible());
  EXPECT_EQ(LabelText(progress, "lblStopped"),
            "Batch stopped. Not done: 2\nThey keep their new names, so Start finishes the batch.");
  EXPECT_TRUE(progress->findChild<QPushButton*>(QStringLiteral("btnStop"))->isHidden());
  EXPECT_TRUE(window->ResultPanelVisible());
  EXPECT_EQ(LabelText(window->ResultFrame(), "lblTotalNumber"), "1");
  Click(progress, "btnOK");
  EXPECT_FALSE(progress->isVisible());
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(BatchRunWindow, StartingWithAnEmptyListKeepsThePreRenamingWindowOpen) {
  auto window = Show();
  bool stayed = false;
  ModalScript script({{"PreRenaming", [&](QWidget* dialog) {
                         Click(dialog, "btnStart");
                         stayed = QApplication::activeModalWidget() == dialog && dialog->isVisible();
                         Click(dialog, "btnCancel");
                       }}});
  window->StartBatchButton()->click();
  ASSERT_TRUE(ProcessUntil([&] { return script.Done(); }));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(ui_.OnlyMessage(), "Error\n\nCannot start renaming because there are no files in the list.");
  EXPECT_EQ(window->BatchWindows().ProgressWindow(), nullptr);
}

// After a real batch the done rows left the grid and the columns a batch changes were
// then fitted over the empty grid: Filename, New Filename and Error shrank to their
// headers, were saved so, and cut every name from then on.
TEST_F(BatchRunWindow, AfterABatchTheColumnsItChangesShowTheirContentAndAreNotSavedHeaderWide) {
  const std::string first = "a photo whose name is rather long, taken first.txt";
  const std::string second = "a photo whose name is rather long, taken second.txt";
  auto window = Show();
  // Taken, so the preview of the second file added again gives a long reason.
  Prepare(*window, {first, second}, {"a photo whose name is rather long, taken second-1-1.txt"});
  const TColumnList& columns = Config.ColumnsFiles;
  std::vector<size_t> changing;
  for (size_t i = 0; i < columns.Count(); ++i) {
    const uint8_t kind = columns[i].Kind();
    if (kind == ckName || kind == ckNewName || kind == ckError) changing.push_back(i);
  }
  ASSERT_EQ(changing.size(), 3u);
  std::vector<int32_t> before;
  for (size_t i : changing) before.push_back(columns[i].Width());

  ModalScript script({{"PreRenaming", [](QWidget* dialog) { Click(dialog, "btnStart"); }}});
  window->StartBatchButton()->click();
  ASSERT_TRUE(ProcessUntil([&] { return script.Done() && !window->Controller().Busy; }));
  ASSERT_TRUE(test::Exists(files_ / "a photo whose name is rather long, taken first-1.txt"));
  ASSERT_TRUE(window->Controller().Items().Empty());
  // Nothing is fitted over an empty grid.
  for (size_t n = 0; n < changing.size(); ++n) EXPECT_EQ(columns[changing[n]].Width(), before[n]) << n;

  // The renamed files come back; once previewed, the columns fit their texts.
  const size_t previews = window->RunControl().PreviewCount();
  auto* addAll = window->ResultFrame()->findChild<QLabel*>(QStringLiteral("linkAddAll"));
  ASSERT_NE(addAll, nullptr);
  emit addAll->linkActivated(QStringLiteral("add"));
  ASSERT_TRUE(ProcessUntil([&] { return window->IsIdle() && window->RunControl().PreviewCount() > previews; }));
  const TBatchList& items = window->Controller().Items();
  ASSERT_EQ(items.Count(), 2u);
  EXPECT_TRUE(items[0]->ErrorCode == 109 || items[1]->ErrorCode == 109);

  auto* grid = qobject_cast<TItemsGrid*>(window->ItemsView());
  ASSERT_NE(grid, nullptr);
  MutableConfig().SaveConfig();
  const nlohmann::ordered_json saved = TConfig::ReadJSONFile().at("columns.files");
  for (size_t i : changing) {
    const int gridColumn = static_cast<int>(i) + 1;
    const int content = grid->ContentWidth(gridColumn);
    ASSERT_GT(content, grid->horizontalHeader()->sectionSizeHint(gridColumn)) << columns[i].Caption();
    EXPECT_GE(grid->columnWidth(gridColumn), content) << columns[i].Caption();
    EXPECT_GE(columns[i].Width(), content) << columns[i].Caption();
    EXPECT_GE(saved.at(i).at("width").get<int>(), content) << columns[i].Caption();
  }
}

// At scale 2 the grid's side of a 1600 x 1000 screen is about 400 pixels wide: the
// result frame cut its counts' captions and its links there ("Total number of", "Add
// suc"). Where one row does not fit, the links go below the rest.
TEST_F(BatchRunWindow, TheResultFrameKeepsEveryTextWholeWhereItIsNarrow) {
  auto lists = std::make_shared<TBatchResultLists>();
  lists->AllItems = {"/a", "/b", "/c"};
  lists->SuccessfulItems = {"/a", "/b"};
  lists->ErrorItems = {"/c"};
  QWidget host;
  auto* frame = new TBatchResultFrame(lists, &host);
  host.resize(1200, 300);
  host.show();
  for (const int width : {1100, 400}) {
    frame->setGeometry(0, 0, width, 200);
    QApplication::processEvents();
    EXPECT_EQ(frame->LinksBelow(), width == 400) << width;
    EXPECT_LE(frame->minimumSizeHint().width(), 400) << width;
    for (QWidget* part : frame->findChildren<QWidget*>()) {
      if (!part->isVisible() || !(qobject_cast<QLabel*>(part) || qobject_cast<QPushButton*>(part))) continue;
      const QRect place(part->mapTo(frame, QPoint(0, 0)), part->size());
      EXPECT_GE(part->width(), std::min(part->sizeHint().width(), part->maximumWidth())) << width << " " << part->objectName().toStdString();
      EXPECT_TRUE(frame->contentsRect().contains(place)) << width << " " << part->objectName().toStdString();
    }
  }
}

TEST_F(BatchRunWindow, AutoTestHidesRefreshAndSwitchingItOnPreviewsAtOnce) {
  auto window = Show();
  auto* autoRefresh = window->findChild<QAction*>(QStringLiteral("AutoRefresh"));
  auto* refresh = window->findChild<QAction*>(QStringLiteral("mniTestNames"));
  ASSERT_NE(autoRefresh, nullptr);
  ASSERT_NE(refresh, nullptr);
  // The menu bar's button follows its action.
  auto* refreshButton = window->MenuBarPane()->findChild<QToolButton*>(QStringLiteral("mniTestNames"));
  ASSERT_NE(refreshButton, nullptr);
  EXPECT_TRUE(autoRefresh->isChecked());
  EXPECT_FALSE(refresh->isVisible());
  EXPECT_FALSE(refreshButton->isVisible());
  autoRefresh->trigger();
  EXPECT_TRUE(refresh->isVisible());
  EXPECT_TRUE(refreshButton->isVisible());
  Prepare(*window, {"a.txt"});
  const size_t before = window->RunControl().PreviewCount();
  refresh->trigger();
  EXPECT_EQ(window->RunControl().PreviewCount(), before + 1);
  EXPECT_EQ(window->Controller().Items()[0]->NewName, "a-1.txt");
  autoRefresh->trigger();
  EXPECT_FALSE(refreshButton->isVisible());
  EXPECT_EQ(window->RunControl().PreviewCount(), before + 2);
  EXPECT_EQ(LabelText(window.get(), "lblStatusStatus"), "Status: OK");
}

}  // namespace
}  // namespace vant
