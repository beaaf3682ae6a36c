// The status bar under the grid on windows of every width.
#include "gui/widgets/main/MainStatusBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>

#include <algorithm>

#include "gui/FindChild.h"
#include "gui/RunControlFixture.h"
#include "gui/core/RunControl.h"

namespace vant {
namespace {

using test::FindChild;

// A text label shows its text whole within its parent, or says it is cut by carrying it
// in its tooltip.
::testing::AssertionResult ReadableOrToolTip(const QLabel* label) {
  const int needed = label->fontMetrics().horizontalAdvance(label->text());
  const int shown = std::min(label->contentsRect().width(), label->parentWidget()->width() - label->x());
  if (needed <= shown) return ::testing::AssertionSuccess();
  if (label->toolTip() == label->text()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << label->objectName().toStdString() << " cuts \""
                                       << label->text().toStdString() << "\" (" << needed << " pixels in "
                                       << shown << ") without a tooltip";
}

// On a narrow window the long preview's bar and Cancel left the status text cut,
// "Status: Testing nam", with no way to read the rest. The bar gives way first; where
// even then the text does not fit, it is cut with an ellipsis and told whole in its
// tooltip. On a wide window nothing changes.
TEST(MainStatusBar, TheStatusTextStaysReadableWhileALongPreviewShowsItsBarOnANarrowWindow) {
  // Under the grid, the bar gets the grid's width whatever it would rather have.
  QWidget window;
  auto& bar = *new TMainStatusBar(&window);
  bar.ShowTexts({"400 Items", "0 Errors", "Status: Testing names...", false});
  auto* progress = FindChild<QProgressBar>(bar, "prgPreview");
  progress->show();
  FindChild<QPushButton>(bar, "btnCancelPreview")->show();
  window.resize(2000, 200);
  window.show();
  auto* status = FindChild<QLabel>(bar, "lblStatusStatus");
  // The room the texts and Cancel take, and the spacing before the bar.
  progress->hide();
  const int bareTexts = bar.sizeHint().width() + bar.layout()->spacing();
  progress->show();
  const int wide = bareTexts + 400;
  struct Case {
    int Width;
    bool Whole;      // the status text shows whole
    int BarAtLeast;  // the bar's width
  };
  const Case cases[] = {
      {wide, true, progress->maximumWidth()},
      // Room for every text and Cancel, none for the bar: the bar gives way.
      {bareTexts, true, 0},
      {bareTexts - 40, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Width);
    bar.setGeometry(0, 0, c.Width, bar.sizeHint().height());
    QApplication::processEvents();
    for (const char* name : {"lblStatusItemCount", "lblStatusErrors", "lblStatusStatus"})
      EXPECT_TRUE(ReadableOrToolTip(FindChild<QLabel>(bar, name)));
    // Cancel stays whole on the bar, after the texts.
    const QRect cancel = FindChild<QPushButton>(bar, "btnCancelPreview")->geometry();
    EXPECT_TRUE(bar.rect().contains(cancel));
    EXPECT_GE(cancel.left(), status->geometry().right());
    EXPECT_EQ(status->text(), QStringLiteral("Status: Testing names..."));
    EXPECT_EQ(status->toolTip().isEmpty(), c.Whole);
    EXPECT_GE(progress->width(), c.BarAtLeast);
  }
}

class MainStatusBarBound : public test::RunControlTest {};

// The bar and Cancel follow the run control's long previews; while a preview has its
// turn only Cancel and the wheel over the grid pass the run control's input gate.
TEST_F(MainStatusBarBound, ALongPreviewsBarFollowsTheRunControlAndOnlyCancelAndTheGridsWheelPassItsGate) {
  QWidget window;
  auto* grid = new QTableView(&window);
  auto& bar = *new TMainStatusBar(&window);
  bar.BindPreview(*control_, *grid);
  window.resize(800, 400);
  window.show();
  auto* progress = FindChild<QProgressBar>(bar, "prgPreview");
  auto* cancel = FindChild<QPushButton>(bar, "btnCancelPreview");
  EXPECT_TRUE(progress->isHidden());
  EXPECT_TRUE(cancel->isHidden());
  emit control_->PreviewProgress(40);
  EXPECT_FALSE(progress->isHidden());
  EXPECT_FALSE(cancel->isHidden());
  EXPECT_EQ(progress->value(), 40);
  emit control_->PreviewProgressEnded();
  EXPECT_TRUE(progress->isHidden());
  EXPECT_TRUE(cancel->isHidden());

  const auto& passes = control_->PreviewInputGate().Passes;
  ASSERT_TRUE(passes);
  QWheelEvent wheel(QPointF(1, 1), QPointF(1, 1), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  const struct {
    QObject* Receiver;
    QEvent* Event;
    bool Passes;
  } cases[] = {
      {cancel, &press, true},
      {grid->viewport(), &wheel, true},
      {grid->verticalScrollBar(), &wheel, true},
      {grid->horizontalScrollBar(), &wheel, true},
      {grid->viewport(), &press, false},
      {&bar, &wheel, false},
      {grid, &press, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(passes(c.Receiver, c.Event), c.Passes)
        << c.Receiver->metaObject()->className() << " " << static_cast<int>(c.Event->type());
  }
}

}  // namespace
}  // namespace vant
