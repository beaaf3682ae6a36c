// EditPopup: TEditPopup, the pop-up menu of the main window's text fields (objectName
// "EditPopup"): "Insert &Tag", "&Undo", "Cu&t", "&Copy", "&Paste", "Select &All".
//
// Our own menu rather than Qt's built-in one, so its texts are translated with the
// program's and it can offer the tag window. It serves every one-line edit and every
// script editor inside the window it watches, including those of method frames made
// later: it watches the application's context-menu requests and takes those of text
// fields in that window. Which items are enabled follows gui/core/MenuLayout.
//
// "Insert &Tag" opens the tag window over the field; the window's other tag buttons
// (the output folder's) open it through InsertTagInto as well.
#pragma once

#include <QMenu>
#include <QPointer>

class QLineEdit;
class QPlainTextEdit;

namespace vant {

class IUi;

class TEditPopup : public QMenu {
  Q_OBJECT

 public:
  // A field with a tag button of its own keeps the button (a QAbstractButton*, as a
  // QObject*) under this property: "Insert Tag" then presses that button, which opens
  // the tag window the field's way (numeric tags, the regular-expression switch). So
  // the buttons, which Tab passes by, are reached from the keyboard too.
  static constexpr const char* kTagButtonProperty = "vantTagButton";

  // Serves the text fields inside `window` (which also owns the menu).
  TEditPopup(IUi& ui, QWidget* window);

  // The tag window for a one-line edit, modal; an edit it changed tells its listeners
  // as if the user had typed the text.
  void InsertTagInto(QLineEdit* edit);
  // The tag window over an editor's selection; the editor reports its change.
  void InsertTagInto(QPlainTextEdit* editor);

  // Fills the item states for `field` (a QLineEdit or a QPlainTextEdit) and makes it
  // the field the items act on (EditPopupPopup).
  void PrepareFor(QWidget* field);
  // The field the menu last opened on; null once it is gone.
  QWidget* Field() const { return field_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // "Insert &Tag" and "Cu&t" share their letter, and Qt's menu only moves between
  // items that clash: a letter that names one enabled item runs it.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // EditPopupClicl: runs an item on the field, then gives the field the focus.
  void Run(QAction* action);

  IUi& ui_;
  QWidget* window_;
  QPointer<QWidget> field_;
  QAction* insertTag_;
  QAction* undo_;
  QAction* cut_;
  QAction* copy_;
  QAction* paste_;
  QAction* selectAll_;
};

}  // namespace vant
