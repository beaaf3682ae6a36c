/*
 * Each user action is passed to the editor object patterns_, and Refresh then redraws the list,
 * the edit and the Add button's caption from it. The flag refreshing_ keeps the widget changes
 * made by Refresh from travelling back into the editor. OK commits the editor, copies the edit's
 * text to the target edit and closes, while Cancel closes without a commit. A caller that wants
 * the picked text must set the target edit before OK is pressed.
 */
#include "gui/widgets/dialogs/Pattern.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/items/system/Lang.h"
#include "gui/core/ExceptionGuard.h"
#include "gui/core/GuiStrings.h"
#include "gui/widgets/common/AccessibleNames.h"
#include "gui/widgets/common/GuiHelper.h"
#include "gui/widgets/common/WidgetNames.h"

namespace vant {

TfrmPattern::TfrmPattern(IUi& ui, QWidget* owner) : QDialog(owner), ui_(ui) {
  setObjectName(QStringLiteral("frmPattern"));
  setWindowTitle(tr("Patterns"));
  setMinimumSize(300, 200);
  TAppGuiHelper::SetHelpKeyword(this, "method_newname");

  lblAvailablePatterns_ = Named(new QLabel(tr("Available &Patterns:"), this), "lblAvailablePatterns");
  lstPatterns_ = Named(new QListWidget(this), "lstPatterns");
  lstPatterns_->setFrameShape(QFrame::NoFrame);
  lstPatterns_->setSelectionMode(QAbstractItemView::SingleSelection);
  lstPatterns_->setContextMenuPolicy(Qt::CustomContextMenu);
  lstPatterns_->installEventFilter(this);
  NameByLabel(lblAvailablePatterns_, lstPatterns_);
  PopupMenu1_ = Named(new QMenu(this), "PopupMenu1");
  Delete1_ = PopupMenu1_->addAction(tr("&Delete"));
  Delete1_->setObjectName(QStringLiteral("Delete1"));

  lblSelectedPattern_ = Named(new QLabel(tr("&Selected Pattern:"), this), "lblSelectedPattern");
  edtSelectedPattern_ = Named(new QLineEdit(this), "edtSelectedPattern");
  edtSelectedPattern_->installEventFilter(this);
  lblSelectedPattern_->setBuddy(edtSelectedPattern_);
  btnAdd_ = Named(new QPushButton(this), "btnAdd");
  btnNew_ = Named(new QPushButton(tr("&New"), this), "btnNew");
  btnOK_ = Named(new QPushButton(tr("OK"), this), "btnOK");
  btnOK_->setDefault(true);
  btnCancel_ = Named(new QPushButton(tr("Cancel"), this), "btnCancel");

  auto* editRow = new QHBoxLayout;
  editRow->setSpacing(10);
  editRow->addWidget(edtSelectedPattern_, 1);
  editRow->addWidget(btnAdd_);
  editRow->addWidget(btnNew_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblAvailablePatterns_);
  layout->addWidget(lstPatterns_, 1);
  layout->addSpacing(4);
  layout->addWidget(lblSelectedPattern_);
  layout->addLayout(editRow);
  layout->addSpacing(8);
  layout->addLayout(TAppGuiHelper::ArrangeOKCancel(btnOK_, btnCancel_));

  // The selection, not the current row: the view makes its first row current when it
  // gets the focus, which must not pick a pattern.
  connect(lstPatterns_, &QListWidget::itemSelectionChanged, this, Guarded(ui_, [this] { ListClicked(); }));
  // A double click on a row that is already selected changes no selection, so ListClicked runs
  // here to hand the row to the editor before OK.
  connect(lstPatterns_, &QListWidget::itemDoubleClicked, this, Guarded(ui_, [this] {
            ListClicked();
            OkClicked();
          }));
  connect(lstPatterns_, &QWidget::customContextMenuRequested, this, Guarded(ui_, [this](const QPoint& pos) {
            PopupMenu1_->popup(lstPatterns_->viewport()->mapToGlobal(pos));
          }));
  connect(Delete1_, &QAction::triggered, this, Guarded(ui_, [this] { DeleteClicked(); }));
  // Typing keeps the editor's text in step with the edit. Refresh triggers this signal too,
  // through setText, and the flag stops that text from being written back.
  connect(edtSelectedPattern_, &QLineEdit::textChanged, this, Guarded(ui_, [this](const QString& text) {
            if (!refreshing_) patterns_.SetText(ToUtf8(text));
          }));
  connect(btnAdd_, &QPushButton::clicked, this, Guarded(ui_, [this] { AddClicked(); }));
  connect(btnNew_, &QPushButton::clicked, this, Guarded(ui_, [this] { NewClicked(); }));
  connect(btnOK_, &QPushButton::clicked, this, Guarded(ui_, [this] { OkClicked(); }));
  connect(btnCancel_, &QPushButton::clicked, this, Guarded(ui_, [this] { reject(); }));
  TAppGuiHelper::InstallHelpKey(ui_, this);

  Refresh();
  resize(480, 360);
  TAppGuiHelper::RestoreWindowSize(this);
}

void TfrmPattern::SetSelectedPattern(const QString& pattern) {
  patterns_.Select(-1);
  patterns_.SetText(ToUtf8(pattern));
  Refresh();
}

void TfrmPattern::SetTargetEdit(QLineEdit* edit) { targetEdit_ = edit; }

void TfrmPattern::Refresh() {
  refreshing_ = true;
  QStringList lines;
  for (const std::string& pattern : patterns_.Patterns()) lines.append(ToQString(pattern));
  // Rows are rebuilt only when they differ: after one of three patterns is edited the counts
  // match, but the changed text ends the loop with same false. A mere click must leave the items
  // alone, because ListClicked runs inside the list's own signal and clear() deletes them.
  bool same = lstPatterns_->count() == lines.size();
  for (int i = 0; same && i < lines.size(); ++i) same = lstPatterns_->item(i)->text() == lines[i];
  if (!same) {
    lstPatterns_->clear();
    lstPatterns_->addItems(lines);
  }
  if (patterns_.Selected() < 0) {
    lstPatterns_->clearSelection();
  } else {
    // A changed row emits itemSelectionChanged here, which ListClicked ignores while refreshing_
    // is set.
    lstPatterns_->setCurrentRow(patterns_.Selected());
  }
  const QString text = ToQString(patterns_.Text());
  if (edtSelectedPattern_->text() != text) edtSelectedPattern_->setText(text);
  btnAdd_->setText(ToQString(TLang::Text(patterns_.EditMode() ? "txtedit" : "txtadd")));
  refreshing_ = false;
}

void TfrmPattern::ListClicked() {
  if (refreshing_) return;
  const QList<QListWidgetItem*> selected = lstPatterns_->selectedItems();
  patterns_.Select(selected.isEmpty() ? -1 : lstPatterns_->row(selected.first()));
  Refresh();
}

void TfrmPattern::NewClicked() {
  patterns_.New();
  Refresh();
  edtSelectedPattern_->setFocus();
}

void TfrmPattern::AddClicked() {
  patterns_.SetText(ToUtf8(edtSelectedPattern_->text()));
  patterns_.Apply();
  Refresh();
  // Focus returns to the edit, where eventFilter makes btnAdd_ the default button, so several
  // patterns can be entered in a row with Enter.
  edtSelectedPattern_->setFocus();
}

void TfrmPattern::DeleteClicked() {
  patterns_.DeleteSelected();
  Refresh();
}

void TfrmPattern::OkClicked() {
  patterns_.Commit();
  // The edit's text is handed over even if it was not added to the list. targetEdit_ is a QPointer
  // and reads as null once the edit is destroyed.
  if (targetEdit_) targetEdit_->setText(edtSelectedPattern_->text());
  accept();
}

bool TfrmPattern::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtSelectedPattern_) {
    // Enter in the edit adds or updates the pattern; elsewhere it is OK.
    if (event->type() == QEvent::FocusIn) btnAdd_->setDefault(true);
    if (event->type() == QEvent::FocusOut) btnOK_->setDefault(true);
  } else if (watched == lstPatterns_ && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    // Qt calls the filter directly, not through a Guarded slot, so the guard is applied here.
    // Returning true keeps the key from the list itself.
    RunGuarded(ui_, [this] { DeleteClicked(); });
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// OK, Cancel and Esc all end here, so the size is saved whichever way the dialog closes.
void TfrmPattern::done(int result) {
  TAppGuiHelper::SaveWindowSize(this);
  QDialog::done(result);
}

}  // namespace vant
