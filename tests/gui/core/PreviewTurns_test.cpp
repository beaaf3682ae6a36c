// A preview of a long list gives the event loop turns: its results are those of a
// preview in one piece, a stop leaves the rows as they were, and input that comes
// during a turn is handled only after the preview has returned, which then runs again.
// The run control's clock is stepped so that every step of the preview is a turn.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/methods/BatchMethod.h"
#include "core/methods/MethodScriptQuickJS.h"
#include "gui/ProcessUntil.h"
#include "gui/RunControlFixture.h"
#include "gui/core/RunControl.h"

namespace vant {
namespace {

using TRow = std::tuple<std::string, std::string, int, std::string, bool>;

class PreviewTurns : public test::RunControlTest {
 protected:
  std::vector<TRow> Rows() const {
    std::vector<TRow> rows;
    const TBatchList& list = controller_->Items();
    for (size_t i = 0; i < list.Count(); ++i) {
      const TRenInfo& item = *list[i];
      rows.emplace_back(item.NewPath, item.NewName, item.ErrorCode, item.ErrorMessage, item.IsDuplicate);
    }
    return rows;
  }
  // Every step of a preview is a turn from now on.
  void StepTheClock() {
    control_->Clock = [this] {
      now_ += std::chrono::milliseconds(50);
      return now_;
    };
  }
  // No step of a preview is a turn.
  void StopTheClock() {
    control_->Clock = [this] { return now_; };
  }
  void SetMask(const std::string& mask) {
    TBatchMethod& method = *controller_->Methods.front();
    TJson options = method.SaveToJSON();
    options["mask"] = mask;
    method.LoadFromJSON(options);
  }
  // A preview in one piece, then one in turns with `onProgress` connected to its
  // progress: both give the same rows, and each counts as one preview. Returns the rows.
  std::vector<TRow> InOnePieceAndInTurns(const std::function<void(int)>& onProgress) {
    StopTheClock();
    control_->RunBatch(true);
    const std::vector<TRow> inOnePiece = Rows();
    auto connection = QObject::connect(control_.get(), &TRunControl::PreviewProgress, control_.get(), onProgress);
    StepTheClock();
    const size_t previews = control_->PreviewCount();
    control_->RunBatch(true);
    QObject::disconnect(connection);
    EXPECT_EQ(Rows(), inOnePiece);
    EXPECT_EQ(control_->PreviewCount(), previews + 1);
    return inOnePiece;
  }
  // Calls `act` at the first turn that shows the progress (once).
  void AtFirstProgress(std::function<void()> act) {
    auto done = std::make_shared<bool>(false);
    QObject::connect(control_.get(), &TRunControl::PreviewProgress, control_.get(), [done, act](int) {
      if (*done) return;
      *done = true;
      act();
    });
  }

  // The list's one method becomes a Script method with these texts.
  void SetScript(const std::string& script, const std::string& preScript = {}) {
    TJson list = TJson::parse(test::NewNameMethodList("<Name>"));
    list["methods"][0] = {
        {"methodname", "script"}, {"active", true}, {"script", script}, {"prescript", preScript}, {"applyto", "name"}};
    test::WriteFile(home_ / "script.vant", list.dump());
    controller_->LoadMethodsFile(home_ / "script.vant", false);
    control_->PreviewTimer().stop();
  }
  void TearDown() override {
    ResetScriptLimits();
    test::RunControlTest::TearDown();
  }

  std::chrono::steady_clock::time_point now_{};
};

struct TBatchCase {
  const char* Name;
  const char* Mask;
  std::vector<std::string> Names;
  std::vector<std::string> OnDiskOnly;
};

TEST_F(PreviewTurns, APreviewInTurnsGivesTheResultsOfOneInOnePiece) {
  const TBatchCase cases[] = {
      {"a name taken on disk", "<Name>-1", {"a.txt", "b.txt", "c.txt"}, {"c-1.txt"}},
      {"duplicate new names", "same", {"a.txt", "b.txt", "c.txt"}, {}},
      {"numbering", "n<Inc Nr:1>", {"x.txt", "y.txt", "z.txt", "w.txt"}, {}},
      {"a group with its companion", "X<Name>", {"a.jpg", "a.xmp", "b.jpg"}, {}},
      {"an empty name", "<Ext:nothing>", {"a.txt"}, {}},
  };
  for (const TBatchCase& batch : cases) {
    SCOPED_TRACE(batch.Name);
    Prepare(batch.Mask, batch.Names, batch.OnDiskOnly);
    std::vector<int> shown;
    InOnePieceAndInTurns([&shown](int percent) { shown.push_back(percent); });
    // The turns came, and the progress they showed went one way.
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_LE(shown.back(), 100);
  }
}

TEST_F(PreviewTurns, AStoppedPreviewLeavesTheRowsAsTheyWereAndDoesNotRunAgain) {
  const struct {
    const char* Name;
    std::function<void(TRunControl&)> Stop;
  } stops[] = {
      {"Cancel", [](TRunControl& control) { control.CancelPreview(); }},
      {"Escape",
       [](TRunControl& control) {
         QCoreApplication::postEvent(&control, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
       }},
  };
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.Name);
    Prepare("<Name>-1", {"a.txt", "b.txt", "c.txt", "d.txt"}, {"c-1.txt"});
    control_->RunBatch(true);
    const std::vector<TRow> before = Rows();
    const size_t previews = control_->PreviewCount();
    SetMask("other <Name>");
    StepTheClock();
    auto& control = *control_;
    AtFirstProgress([&control, &stop] { stop.Stop(control); });
    control_->RunBatch(true);

    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(control_->PreviewCount(), previews);
    EXPECT_FALSE(control_->PreviewRunning());
    EXPECT_FALSE(controller_->Busy);
    EXPECT_FALSE(control_->PreviewTimer().isActive());
    QObject::disconnect(control_.get(), &TRunControl::PreviewProgress, nullptr, nullptr);
  }
}

// A Script preview over 100,000 items held the window for 7.5 s: the script's loop took
// no turn, so the window neither painted nor showed its progress and Cancel.
TEST_F(PreviewTurns, AScriptPreviewTakesItsTurnsWhileTheScriptRunsWithTheResultsOfOneInOnePiece) {
  std::vector<std::string> names;
  for (int i = 0; i < 30; ++i) names.push_back("f" + std::to_string(i) + ".txt");
  Prepare("<Name>", names, {"f3-3-30.txt"});
  SetScript("return item.newBasename + '-' + index + '-' + app.itemCount;", "var unused = 0;");
  int turnsInTheScript = 0;
  const std::vector<TRow> rows = InOnePieceAndInTurns([&](int) {
    if (ScriptRunState().ScriptCurrentJob != nullptr) ++turnsInTheScript;
  });
  EXPECT_EQ(std::get<1>(rows[2]), "f2-2-30.txt");
  EXPECT_GT(turnsInTheScript, 0);
}

TEST_F(PreviewTurns, CancelStopsAScriptUnderWayAndLeavesTheRowsAsTheyWere) {
  Prepare("<Name>", {"a.txt", "b.txt", "c.txt"});
  SetScript("return 'old ' + item.newBasename;");
  control_->RunBatch(true);
  const std::vector<TRow> before = Rows();
  ASSERT_EQ(std::get<1>(before.front()), "old a.txt");
  const size_t previews = control_->PreviewCount();

  // Without a turn in it, this script would end only at its limit, every item failed.
  ScriptLimits().BaseTimeoutMs = 5000;
  SetScript("return 'new ' + item.newBasename;", "while (true) {}");
  StepTheClock();
  auto& control = *control_;
  QObject::connect(control_.get(), &TRunControl::PreviewProgress, control_.get(), [&control](int) {
    if (ScriptRunState().ScriptCurrentJob != nullptr) control.CancelPreview();
  });
  control_->RunBatch(true);
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(control_->PreviewCount(), previews);
  EXPECT_EQ(ScriptRunState().ScriptLastError, kScriptStoppedError);
  EXPECT_FALSE(control_->PreviewRunning());
  EXPECT_FALSE(controller_->Busy);
}

// Stands for a control of the window: a key changes the methods, as typing in an
// option frame would, and asks for a preview.
class TMaskEdit : public QObject {
 public:
  std::function<void()> OnKey;
  bool event(QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::event(event);
    OnKey();
    return true;
  }
};

TEST_F(PreviewTurns, InputDuringAPreviewIsHandledAfterItAndThePreviewRunsAgain) {
  Prepare("<Name>-1", {"a.txt", "b.txt", "c.txt", "d.txt"}, {"b-1.txt"});
  std::vector<bool> keysDuringPreview;
  TMaskEdit edit;
  edit.OnKey = [&] {
    keysDuringPreview.push_back(control_->PreviewRunning());
    SetMask("typed <Name>");
    control_->RestartPreviewTimer();
  };
  StepTheClock();
  AtFirstProgress([&edit] {
    QCoreApplication::postEvent(&edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, "t"));
  });
  const size_t previews = control_->PreviewCount();
  control_->RunBatch(true);
  // The preview stopped at the key, which waits for it.
  EXPECT_TRUE(keysDuringPreview.empty());
  EXPECT_EQ(control_->PreviewCount(), previews);
  ASSERT_TRUE(test::ProcessUntil([&] { return control_->PreviewCount() > previews; }));
  EXPECT_EQ(keysDuringPreview, std::vector<bool>{false});
  const std::vector<TRow> restarted = Rows();

  StopTheClock();
  control_->RunBatch(true);
  EXPECT_EQ(Rows(), restarted);
  EXPECT_EQ(std::get<1>(restarted.front()), "typed a.txt");
}

TEST_F(PreviewTurns, APreviewAskedForDuringOneMakesItStartAgainAtOnce) {
  Prepare("<Name>-1", {"a.txt", "b.txt", "c.txt"});
  StepTheClock();
  AtFirstProgress([this] {
    SetMask("again <Name>");
    EXPECT_FALSE(control_->RunBatch(true));
  });
  const size_t previews = control_->PreviewCount();
  control_->RunBatch(true);
  EXPECT_EQ(control_->PreviewCount(), previews + 1);
  const std::vector<TRow> restarted = Rows();
  StopTheClock();
  control_->RunBatch(true);
  EXPECT_EQ(Rows(), restarted);
  EXPECT_EQ(std::get<1>(restarted.front()), "again a.txt");
}

// Before its first step a preview moves what every row shows aside (to put it back if
// it is stopped); over a long list that alone held the window for a fifth of a second.
TEST_F(PreviewTurns, MovingTheRowsAsideHeldTheWindowWithoutATurn) {
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("f" + std::to_string(i) + ".txt");
  Prepare("old <Name>", names);
  StopTheClock();
  control_->RunBatch(true);
  const std::vector<TRow> old = Rows();
  ASSERT_EQ(std::get<1>(old.back()), "old f19.txt");

  // At the first turn, the rows not yet moved aside still show the last preview.
  SetMask("new <Name>");
  StepTheClock();
  std::vector<TRow> atFirstTurn;
  QTimer::singleShot(0, control_.get(), [&] { atFirstTurn = Rows(); });
  const size_t previews = control_->PreviewCount();
  control_->RunBatch(true);
  ASSERT_EQ(atFirstTurn.size(), names.size());
  EXPECT_EQ(atFirstTurn.back(), old.back());
  EXPECT_EQ(control_->PreviewCount(), previews + 1);
  const std::vector<TRow> inTurns = Rows();
  StopTheClock();
  control_->RunBatch(true);
  EXPECT_EQ(Rows(), inTurns);
  EXPECT_EQ(std::get<1>(inTurns.back()), "new f19.txt");

  // Stopped at that turn, the preview leaves every row as it was.
  SetMask("other <Name>");
  StepTheClock();
  QTimer::singleShot(0, control_.get(), [this] { control_->CancelPreview(); });
  control_->RunBatch(true);
  EXPECT_EQ(Rows(), inTurns);
  EXPECT_EQ(control_->PreviewCount(), previews + 2);
  EXPECT_FALSE(control_->PreviewRunning());
  EXPECT_FALSE(controller_->Busy);
}

}  // namespace
}  // namespace vant
