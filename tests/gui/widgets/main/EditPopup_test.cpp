// The text fields' pop-up menu on its own: "Insert &Tag" opens the tag window over the
// field it opened on, without a window wiring it up.
#include "gui/widgets/main/EditPopup.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "gui/FakeUi.h"
#include "gui/FindChild.h"
#include "gui/MainTestSupport.h"
#include "gui/ProcessUntil.h"

namespace vant {
namespace {

using test::FindChild;
using test::ModalDuring;

class EditPopupTest : public test::MainWindowTest {
 protected:
  test::FakeUi ui_;
};

TEST_F(EditPopupTest, InsertTagOpensTheTagWindowOverAnEditAndAnEditor) {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  auto* editor = new QPlainTextEdit(&window);
  TEditPopup popup(ui_, &window);
  window.show();
  auto* insertTag = FindChild<QAction>(popup, "mniEditInsertTag");
  for (QWidget* field : {static_cast<QWidget*>(edit), static_cast<QWidget*>(editor)}) {
    popup.PrepareFor(field);
    EXPECT_TRUE(insertTag->isEnabled());
    EXPECT_EQ(ModalDuring([&] { insertTag->trigger(); }), "InsertTagWnd");
  }
  EXPECT_TRUE(ui_.Messages.empty());
}

// The tag buttons beside the method frames' fields are no Tab stops; from the keyboard
// they were out of reach. The field's menu opens with Shift+F10 (the menu key's
// stand-in, which the platform does not turn into a menu request), and its "Insert
// Tag" presses the field's own button, which opens the tag window the field's way.
TEST_F(EditPopupTest, ShiftF10OpensTheMenuAndInsertTagPressesTheFieldsOwnTagButton) {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  auto* plain = new QLineEdit(&window);
  auto* button = new QToolButton(&window);
  edit->setProperty(TEditPopup::kTagButtonProperty, QVariant::fromValue(static_cast<QObject*>(button)));
  TEditPopup popup(ui_, &window);
  window.show();
  QSignalSpy pressed(button, &QToolButton::clicked);

  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_TRUE(test::ProcessUntil([&] { return popup.isVisible(); }));
  EXPECT_EQ(popup.Field(), edit);
  // Its letter, as the keyboard user picks it.
  QTest::keyClick(&popup, Qt::Key_T);
  EXPECT_FALSE(popup.isVisible());
  EXPECT_EQ(pressed.count(), 1);

  // A field without a button of its own gets the tag window itself.
  plain->setFocus();
  QTest::keyClick(plain, Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_TRUE(test::ProcessUntil([&] { return popup.isVisible(); }));
  EXPECT_EQ(popup.Field(), plain);
  EXPECT_EQ(ModalDuring([&] { QTest::keyClick(&popup, Qt::Key_T); }), "InsertTagWnd");
  EXPECT_EQ(pressed.count(), 1);
  EXPECT_TRUE(ui_.Messages.empty());
}

}  // namespace
}  // namespace vant
