// The text fields' pop-up menu on its own: "Insert &Tag" opens the tag window over the
// field it opened on, without a window wiring it up.
#include "gui/widgets/main/EditPopup.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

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

}  // namespace
}  // namespace vant
