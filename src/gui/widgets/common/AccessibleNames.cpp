#include "gui/widgets/common/AccessibleNames.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace vant {

namespace {

// A drop-down list as a screen reader meets it: named by its label (accessible name or
// buddy), its chosen entry as its value; the list of entries and, when it can be typed
// into, its edit as its children; one action that opens and closes the list.
class TComboAccessible : public QAccessibleWidget {
 public:
  explicit TComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

  int childCount() const override { return Combo()->isEditable() ? 2 : 1; }

  QAccessibleInterface* child(int index) const override {
    if (index == 0 && Combo()->view() != nullptr) return QAccessible::queryAccessibleInterface(Combo()->view());
    if (index == 1 && Combo()->isEditable()) return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
    return nullptr;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    if (child->object() == Combo()->view()) return 0;
    if (Combo()->isEditable() && child->object() == Combo()->lineEdit()) return 1;
    return -1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    if (!Combo()->isEditable()) return nullptr;
    QLineEdit* edit = Combo()->lineEdit();
    return QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y) ? child(1) : nullptr;
  }

  // An editable list hands its focus to its edit.
  QAccessibleInterface* focusChild() const override { return Combo()->isEditable() ? child(1) : nullptr; }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return Value();
    const QString text = QAccessibleWidget::text(kind);
    // A list without any label keeps what Qt says: its value is better than silence.
    if (kind == QAccessible::Name && text.isEmpty()) return Value();
    return text;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = Combo()->view() != nullptr && Combo()->view()->isVisible();
    state.editable = Combo()->isEditable();
    return state;
  }

  QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

  void doAction(const QString& name) override {
    if (name != showMenuAction() && name != pressAction()) return;
    if (Combo()->view() != nullptr && Combo()->view()->isVisible()) {
      Combo()->hidePopup();
    } else {
      Combo()->showPopup();
    }
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
  QString Value() const { return Combo()->isEditable() ? Combo()->lineEdit()->text() : Combo()->currentText(); }
};

QAccessibleInterface* ComboAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String("QComboBox") || object == nullptr || !object->isWidgetType()) return nullptr;
  return new TComboAccessible(static_cast<QComboBox*>(object));
}

}  // namespace

void InstallAccessibleNames() {
  static const bool installed = [] {
    QAccessible::installFactory(ComboAccessible);
    return true;
  }();
  (void)installed;
}

void NameAfterCaption(QWidget* field, const QString& caption) {
  QString name = Qt::mightBeRichText(caption) ? QTextDocumentFragment::fromHtml(caption).toPlainText() : caption;
  // "&&" is a shown "&"; a single "&" marks the mnemonic.
  name.replace(QLatin1String("&&"), QString(QChar(0))).remove(QLatin1Char('&')).replace(QChar(0), QLatin1Char('&'));
  name = name.trimmed();
  if (name.endsWith(QLatin1Char(':'))) name.chop(1);
  field->setAccessibleName(name.trimmed());
}

void NameByLabel(QLabel* label, QWidget* field) {
  label->setBuddy(field);
  NameAfterCaption(field, label->text());
}

}  // namespace vant
