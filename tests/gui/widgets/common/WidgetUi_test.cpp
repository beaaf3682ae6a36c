// The real message boxes and desktop services behind IUi.
#include "gui/widgets/common/WidgetUi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace vant {
namespace {

// "Open folder..." did nothing and said nothing on a desktop without a launcher
// (the offscreen platform has none either).
TEST(WidgetUi, AnAddressNoProgramOpensIsToldToTheUser) {
  TWidgetUi ui;
  QString shown;
  QTimer::singleShot(0, [&shown] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  ui.OpenUrl("file:///srv/photos/2024");
  EXPECT_EQ(shown, QStringLiteral("Could not open /srv/photos/2024: no program is set up to open it."));
}

}  // namespace
}  // namespace vant
