/*
 * Serves the text fields of one window with a single shared menu, fed by an event filter on the
 * whole application. A context-menu request or Shift+F10 on an editable field leads to PrepareFor,
 * which remembers the field and sets the item states, and then to the pop-up. A chosen item, by
 * mouse or by letter, ends in Run, which acts on the remembered field. That field is held by a
 * guarded pointer, since it can be destroyed while the menu or the tag window is open.
 */
#include "gui/widgets/main/EditPopup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "gui/core/ExceptionGuard.h"
#include "gui/core/MenuLayout.h"
#include "gui/widgets/common/WidgetNames.h"
#include "gui/widgets/editors/InsertTagWnd.h"
#include "gui/widgets/main/BatchModePanel.h"

namespace vant {

namespace {

// The clipboard may give no data object at all, or offer text that is empty; both count as nothing
// to paste.
bool ClipboardHasText() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText() && !data->text().isEmpty();
}

// The script editor a context-menu event aims at: the event goes to its viewport.
QPlainTextEdit* EditorOf(QObject* object) {
  // Key presses reach the editor itself, which has the focus, while mouse requests reach its
  // viewport, so both are accepted.
  if (auto* editor = qobject_cast<QPlainTextEdit*>(object)) return editor;
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  auto* editor = qobject_cast<QPlainTextEdit*>(widget->parentWidget());
  // A widget whose parent is an editor but which is not its viewport is turned down.
  return editor != nullptr && editor->viewport() == widget ? editor : nullptr;
}

}  // namespace

TEditPopup::TEditPopup(IUi& ui, QWidget* window) : QMenu(window), ui_(ui), window_(window) {
  setObjectName(QStringLiteral("EditPopup"));
  insertTag_ = Named(addAction(tr("Insert &Tag")), "mniEditInsertTag");
  addSeparator();
  undo_ = Named(addAction(tr("&Undo")), "mniEditUndo");
  addSeparator();
  cut_ = Named(addAction(tr("Cu&t")), "mniEditCut");
  copy_ = Named(addAction(tr("&Copy")), "mniEditCopy");
  paste_ = Named(addAction(tr("&Paste")), "mniEditPaste");
  addSeparator();
  selectAll_ = Named(addAction(tr("Select &All")), "mniEditSelectAll");
  for (QAction* action : {insertTag_, undo_, cut_, copy_, paste_, selectAll_}) {
    connect(action, &QAction::triggered, this, Guarded(ui_, [this, action] { Run(action); }));
  }
  // Filtering at the application rather than at each field covers fields created later without
  // registering them. Qt drops the filter when this object is destroyed.
  qApp->installEventFilter(this);
}

bool TEditPopup::eventFilter(QObject* watched, QEvent* event) {
  // The menu key sends a context-menu request; Shift+F10, which many keyboards must use
  // instead, does not on this platform and is taken here.
  const bool menuKey = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10 &&
                       static_cast<QKeyEvent*>(event)->modifiers() == Qt::ShiftModifier;
  // Every event of the application's objects passes through here, so the unrelated ones leave
  // before any cast of the watched object.
  if (event->type() != QEvent::ContextMenu && !menuKey) return false;
  QWidget* field = qobject_cast<QLineEdit*>(watched);
  if (field == nullptr) field = EditorOf(watched);
  // Read-only fields and the fields of other windows keep their own menus.
  if (field == nullptr || field->window() != window_) return false;
  if (auto* edit = qobject_cast<QLineEdit*>(field); edit != nullptr && edit->isReadOnly()) return false;
  if (auto* editor = qobject_cast<QPlainTextEdit*>(field); editor != nullptr && editor->isReadOnly()) return false;
  RunGuarded(ui_, [&] {
    PrepareFor(field);
    if (menuKey) {
      // Below the text cursor, where the keyboard user looks.
      const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
      popup(field->mapToGlobal(cursor.isValid() ? cursor.bottomLeft() : QPoint(0, field->height())));
    } else {
      popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    }
  });
  // Consumes the event; otherwise the field would go on to open its built-in menu too.
  return true;
}

void TEditPopup::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // Alt and Shift may accompany the letter; with Ctrl or another modifier the key goes to Qt's own
  // handling.
  if (text.size() == 1 && (event->modifiers() & ~(Qt::AltModifier | Qt::ShiftModifier)) == 0) {
    // Mnemonic keys are upper case: "Cu&t" yields Alt+T, so a typed "t" is raised to "T" before
    // comparing.
    const int letter = text.at(0).toUpper().unicode();
    QAction* only = nullptr;
    int enabled = 0;
    for (QAction* action : actions()) {
      if (action->isSeparator() || !action->isVisible() || !action->isEnabled()) continue;
      // The sequence a mnemonic gives is Alt and its letter.
      const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
      if (mnemonic.isEmpty() || mnemonic[0].key() != letter) continue;
      only = action;
      ++enabled;
    }
    // With Cut disabled, T matches only "Insert &Tag" and runs it. With both enabled the count is
    // 2 and Qt's menu moves between them; a count of 0 is left to Qt as well.
    if (enabled == 1) {
      event->accept();
      // The menu closes before the action runs, because the action may open a modal window.
      hide();
      only->trigger();
      return;
    }
  }
  QMenu::keyPressEvent(event);
}

void TEditPopup::PrepareFor(QWidget* field) {
  field_ = field;
  TEditFacts facts;
  facts.ClipboardHasText = ClipboardHasText();
  if (auto* edit = qobject_cast<QLineEdit*>(field)) {
    facts.CanUndo = edit->isUndoAvailable();
    facts.HasSelection = edit->hasSelectedText();
    // An empty field counts as wholly selected, since both texts are empty.
    facts.WholeTextSelected = edit->selectedText() == edit->text();
  } else if (auto* editor = qobject_cast<QPlainTextEdit*>(field)) {
    facts.IsEditor = true;
    const QTextCursor cursor = editor->textCursor();
    facts.HasSelection = cursor.hasSelection();
    // The cursor's selection marks paragraph ends with U+2029; compare like with like.
    QString selected = cursor.selectedText();
    // For example, two selected lines "a" and "b" come back joined by U+2029, while toPlainText
    // joins them with a newline; unconverted, they would never match.
    selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    facts.WholeTextSelected = selected == editor->toPlainText();
  }
  const TEditPopupStates states = EditPopupStates(facts);
  // "Insert &Tag" is not among the states set here, so it stays enabled for every field.
  undo_->setEnabled(states.Undo);
  cut_->setEnabled(states.Cut);
  copy_->setEnabled(states.Copy);
  paste_->setEnabled(states.Paste);
  selectAll_->setEnabled(states.SelectAll);
}

void TEditPopup::InsertTagInto(QLineEdit* edit) {
  if (edit == nullptr) return;
  // Kept so that, after an accepted tag window, listeners are told only if the text really
  // differs.
  const QString before = edit->text();
  TInsertTagWnd window(ui_, window_);
  if (window.Execute(edit, false, nullptr)) AnnounceIfChanged(edit, before);
}

void TEditPopup::InsertTagInto(QPlainTextEdit* editor) {
  TInsertTagWnd window(ui_, window_);
  window.SetTargetEditor(editor);
  window.exec();
}

void TEditPopup::Run(QAction* action) {
  // Null when no field was prepared or the field has been destroyed since; the item then does
  // nothing.
  QWidget* field = field_;
  if (field == nullptr) return;
  auto* edit = qobject_cast<QLineEdit*>(field);
  auto* editor = qobject_cast<QPlainTextEdit*>(field);
  if (action == insertTag_) {
    // A field without the property yields a null pointer here, and the general tag window below is
    // used.
    if (auto* own = qobject_cast<QAbstractButton*>(field->property(kTagButtonProperty).value<QObject*>())) {
      // The button's own handler does the rest, so this path returns without moving the focus back
      // to the field.
      own->click();
      return;
    }
    if (edit != nullptr) InsertTagInto(edit);
    if (editor != nullptr) InsertTagInto(editor);
  } else if (action == undo_) {
    // PrepareFor takes one of two field kinds, so when it is not a one-line edit, the editor
    // pointer is the valid one. The branches below rely on the same rule.
    edit ? edit->undo() : editor->undo();
  } else if (action == cut_) {
    edit ? edit->cut() : editor->cut();
  } else if (action == copy_) {
    edit ? edit->copy() : editor->copy();
  } else if (action == paste_) {
    edit ? edit->paste() : editor->paste();
  } else if (action == selectAll_) {
    edit ? edit->selectAll() : editor->selectAll();
  }
  // The tag window may have closed the field's frame.
  if (field_ != nullptr) field_->setFocus();
}

}  // namespace vant
