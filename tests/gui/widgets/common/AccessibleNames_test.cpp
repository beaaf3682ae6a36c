#include "gui/widgets/common/AccessibleNames.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace vant {
namespace {

QString NameOf(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name); }

// "Batch mode" and "Name collision rule" were read out as "Rename" and "Fail": on this
// platform a list was named by its current entry.
TEST(AccessibleNames, AListIsNamedByItsLabelAndKeepsItsEntryAsItsValue) {
  QWidget window;
  auto* row = new QHBoxLayout(&window);
  auto* label = new QLabel(QStringLiteral("Batch mode:"), &window);
  auto* labelled = new QComboBox(&window);
  labelled->addItems({QStringLiteral("Rename"), QStringLiteral("Move")});
  label->setBuddy(labelled);
  auto* named = new QComboBox(&window);
  named->addItem(QStringLiteral("Fail"));
  named->setAccessibleName(QStringLiteral("Name collision rule"));
  auto* bare = new QComboBox(&window);
  bare->addItem(QStringLiteral("Only entry"));
  auto* editable = new QComboBox(&window);
  editable->setEditable(true);
  editable->setEditText(QStringLiteral("typed"));
  editable->setAccessibleName(QStringLiteral("Presets"));
  for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(labelled), static_cast<QWidget*>(named),
                     static_cast<QWidget*>(bare), static_cast<QWidget*>(editable)}) {
    row->addWidget(w);
  }
  window.show();

  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(labelled);
  EXPECT_EQ(list->role(), QAccessible::ComboBox);
  EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Batch mode:"));
  EXPECT_EQ(list->text(QAccessible::Value), QStringLiteral("Rename"));
  labelled->setCurrentIndex(1);
  EXPECT_EQ(list->text(QAccessible::Value), QStringLiteral("Move"));
  EXPECT_EQ(NameOf(named), QStringLiteral("Name collision rule"));
  // Without any label the entry is still better than silence.
  EXPECT_EQ(NameOf(bare), QStringLiteral("Only entry"));

  // The entries are its first child; an editable list's edit its second, which has the focus.
  ASSERT_EQ(list->childCount(), 1);
  EXPECT_EQ(list->child(0)->object(), static_cast<QObject*>(labelled->view()));
  EXPECT_EQ(list->indexOfChild(list->child(0)), 0);
  QAccessibleInterface* withEdit = QAccessible::queryAccessibleInterface(editable);
  ASSERT_EQ(withEdit->childCount(), 2);
  EXPECT_EQ(withEdit->child(1)->object(), static_cast<QObject*>(editable->lineEdit()));
  EXPECT_EQ(withEdit->focusChild(), withEdit->child(1));
  EXPECT_EQ(withEdit->text(QAccessible::Value), QStringLiteral("typed"));
  EXPECT_TRUE(withEdit->state().editable);

  // Its action opens and closes the list.
  auto* actions = list->actionInterface();
  ASSERT_NE(actions, nullptr);
  actions->doAction(QAccessibleActionInterface::showMenuAction());
  EXPECT_TRUE(labelled->view()->isVisible());
  EXPECT_TRUE(list->state().expanded);
  actions->doAction(QAccessibleActionInterface::showMenuAction());
  EXPECT_FALSE(labelled->view()->isVisible());
}

// A field in a row of its own (an edit with step buttons, a text with a note beside it)
// is no sibling of its label, and Qt found no name for it: "Item limit" was unnamed.
TEST(AccessibleNames, AFieldApartFromItsLabelTakesTheLabelsText) {
  QWidget window;
  auto* label = new QLabel(QStringLiteral("&Item limit:"), &window);
  auto* row = new QWidget(&window);
  auto* edit = new QLineEdit(row);
  EXPECT_EQ(NameOf(edit), QString());
  NameByLabel(label, edit);
  EXPECT_EQ(label->buddy(), edit);
  EXPECT_EQ(NameOf(edit), QStringLiteral("Item limit"));

  const struct {
    const char* Caption;
    const char* Name;
  } captions[] = {
      {"Name &collision rule", "Name collision rule"},
      {"Save && close:", "Save & close"},
      {"<u>A</u>dd", "Add"},
      {"  Numeric value ", "Numeric value"},
  };
  for (const auto& c : captions) {
    NameAfterCaption(edit, QString::fromUtf8(c.Caption));
    EXPECT_EQ(edit->accessibleName().toStdString(), c.Name) << c.Caption;
  }
}

}  // namespace
}  // namespace vant
