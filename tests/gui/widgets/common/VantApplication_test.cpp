/*
 * Checks that an exception thrown by an event handler ends in the application object, which
 * reports it as an error message, for sent and posted events alike.
 */
#include "gui/widgets/common/VantApplication.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QObject>

#include <stdexcept>

#include "gui/FakeUi.h"

namespace vant {
namespace {

class ThrowingObject : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("Could not read the method list");
    return QObject::event(e);
  }
};

TEST(VantApplication, AnExceptionReachingTheEventLoopIsShownAndTheProgramGoesOn) {
  auto* app = dynamic_cast<TVantApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  test::FakeUi ui;
  app->SetUi(&ui);
  ThrowingObject object;
  QEvent event(QEvent::User);
  // An event whose handler threw counts as not handled, and the exception does not reach the
  // sender.
  EXPECT_FALSE(QCoreApplication::sendEvent(&object, &event));
  EXPECT_EQ(ui.OnlyMessage(), "Error\n\nCould not read the method list");
  EXPECT_EQ(ui.Messages[0].Kind, TMessageKind::Error);
  // Posted events go through the same net.
  QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
  QCoreApplication::sendPostedEvents(&object);
  EXPECT_EQ(ui.Messages.size(), 2u);
  // The application outlives this test but `ui` does not, so the pointer must not stay set.
  app->SetUi(nullptr);
}

}  // namespace
}  // namespace vant
