// Every window of the program, as the screenshot tool opens them, read the way a
// screen reader reads it: through the accessibility tree. Every control must have a
// name, and a field or list its label's, never the value it happens to hold.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "core/items/list/StatusCodes.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/app/Screenshots.h"
#include "support/TempDir.h"

namespace vant {
namespace {

// Roles a person operates, whether or not Tab stops on them (step arrows, say).
bool IsControlRole(QAccessible::Role role) {
  switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonMenu:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::PageTab: return true;
    default: return false;
  }
}

// Controls whose value is what the user chose or typed (a list's names are its items'
// count or its own name, not a value).
bool HoldsAValue(QAccessible::Role role) {
  return role == QAccessible::ComboBox || role == QAccessible::EditableText || role == QAccessible::SpinBox;
}

// What the rows of lists, tables and trees are: named by their text, which may be
// empty (an empty cell), and not controls of their own.
bool IsRowOrCell(QAccessible::Role role) {
  switch (role) {
    case QAccessible::Cell:
    case QAccessible::ListItem:
    case QAccessible::TreeItem:
    case QAccessible::Row:
    case QAccessible::RowHeader:
    case QAccessible::ColumnHeader:
    case QAccessible::PageTabList:
    case QAccessible::MenuItem: return true;
    default: return false;
  }
}

std::string Describe(QAccessibleInterface* node) {
  QObject* object = node->object();
  std::string text = object ? object->metaObject()->className() : "?";
  if (object && !object->objectName().isEmpty()) text += " " + object->objectName().toStdString();
  // The parents' names say where an unnamed control without a name of its own sits.
  for (QObject* up = object ? object->parent() : nullptr; up && object->objectName().isEmpty(); up = up->parent()) {
    if (!up->objectName().isEmpty()) {
      text += " in " + up->objectName().toStdString();
      break;
    }
  }
  return text;
}

// Adds every shown control below `node` whose name is empty or is only its value.
void CollectUnnamed(QAccessibleInterface* node, std::vector<std::string>& faults, int depth = 0) {
  if (node == nullptr || depth > 60) return;
  const QAccessible::State state = node->state();
  if (state.invisible) return;
  const QAccessible::Role role = node->role();
  if (IsRowOrCell(role)) return;
  if (depth > 0 && (state.focusable || IsControlRole(role))) {
    const QString name = node->text(QAccessible::Name).trimmed();
    const QString value = node->text(QAccessible::Value).trimmed();
    if (name.isEmpty()) {
      faults.push_back(Describe(node) + ": no name");
    } else if (HoldsAValue(role) && !value.isEmpty() && name == value) {
      faults.push_back(Describe(node) + ": named by its value \"" + value.toStdString() + "\"");
    }
  }
  for (int i = 0; i < node->childCount(); ++i) {
    QAccessibleInterface* child = node->child(i);
    // A list's popup is a window of its own, read when it opens.
    if (child && child->object() && child->object()->isWidgetType() &&
        static_cast<QWidget*>(child->object())->isWindow()) {
      continue;
    }
    CollectUnnamed(child, faults, depth + 1);
  }
}

class EveryWindow : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    LoadDefaultStatusTexts();
    SetSampleRoot(samples_.Path());
  }

  test::TempDir samples_;
  test::FakeUi ui_;
};

// Item limit, the editor's tab and font size fields with their arrows, each row of the
// metadata editor, the List and Script editors and the item-details filter had no name;
// "Batch mode" and "Name collision rule" were called "Rename" and "Fail".
TEST_F(EveryWindow, EveryControlHasANameAndNoListIsNamedByItsValue) {
  QWidget owner;
  owner.setObjectName(QStringLiteral("ScreenshotOwner"));
  owner.resize(1000, 700);
  for (const TScreenshotWindow& entry : ScreenshotWindows()) {
    SCOPED_TRACE(entry.Name);
    QWidget* window = entry.Create(ui_, &owner);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    std::unique_ptr<QWidget> holder(window);
    window->show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    std::vector<std::string> faults;
    CollectUnnamed(QAccessible::queryAccessibleInterface(window), faults);
    EXPECT_EQ(faults, std::vector<std::string>{});
    window->hide();
  }
}

}  // namespace
}  // namespace vant
