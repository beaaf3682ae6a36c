/*
 * Drives a QCompleter pop-up from the editor's signals. Open works out the caret's context word
 * and prefix, then inserts a lone match, shows the list or closes it. While the pop-up is up,
 * KeyHandled narrows it with each handled key and closes it once the remembered context no longer
 * matches. A chosen entry comes back through the completer's activated signal and ends in Insert.
 */
#include "gui/widgets/editors/ScriptCompleter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>

#include "gui/core/ScriptCompletion.h"
#include "gui/widgets/editors/CodeEditor.h"
#include "metadata/MetaKeys.h"

namespace vant {

namespace {

constexpr int kVisibleLines = 12;
constexpr int kPopupWidth = 262;

}  // namespace

TScriptCompleter::TScriptCompleter(TCodeEditor* editor)
    : QObject(editor), editor_(editor), completer_(new QCompleter(this)), model_(new QStringListModel(this)) {
  completer_->setObjectName(QStringLiteral("SynCompletion1"));
  completer_->setModel(model_);
  completer_->setCaseSensitivity(Qt::CaseInsensitive);
  completer_->setCompletionMode(QCompleter::PopupCompletion);
  completer_->setMaxVisibleItems(kVisibleLines);
  completer_->setWrapAround(false);
  editor->SetCompleter(completer_);
  // activated is overloaded for text and for a model index; the text form is what Insert takes.
  connect(completer_, qOverload<const QString&>(&QCompleter::activated), this,
          [this](const QString& entry) { Insert(entry); });
  connect(editor, &TCodeEditor::KeyHandled, this, &TScriptCompleter::KeyHandled);
  connect(editor, &TCodeEditor::CompletionRequested, this, &TScriptCompleter::Open);
}

bool TScriptCompleter::IsOpen() const { return completer_->popup()->isVisible(); }

// Reads the completer's filtered model, not model_, which holds the entries before narrowing by
// the prefix.
QStringList TScriptCompleter::VisibleEntries() const {
  QStringList entries;
  if (!IsOpen()) return entries;
  QAbstractItemModel* shown = completer_->completionModel();
  for (int row = 0; row < shown->rowCount(); ++row) entries.append(shown->index(row, 0).data().toString());
  return entries;
}

void TScriptCompleter::Open() {
  const QTextCursor caret = editor_->textCursor();
  const TCompletionSpot spot = FindCompletionSpot(caret.block().text(), caret.positionInBlock());
  const QStringList entries = CompletionEntries(spot.Context, GetAllKeyNames());
  const QStringList fitting = FilterCompletionEntries(entries, spot.Prefix);
  // The count is settled before the pop-up is touched: one fitting entry is inserted, none closes
  // the pop-up, and two or more go on to be shown.
  if (fitting.size() == 1) {
    Close();
    Insert(fitting.front());
    return;
  }
  if (fitting.isEmpty()) {
    Close();
    return;
  }
  context_ = spot.Context;
  // The model gets the full list for the context, not just the fitting entries, so deleting a
  // typed letter can bring entries back without a new Open.
  model_->setStringList(entries);
  completer_->setCompletionPrefix(spot.Prefix);
  QAbstractItemView* popup = completer_->popup();
  // The first row is selected so that the accepting key has an entry to insert without an arrow
  // key first.
  popup->setCurrentIndex(completer_->completionModel()->index(0, 0));
  QRect place = editor_->cursorRect();
  // cursorRect is in viewport coordinates, while complete expects the editor's own, so the
  // viewport's offset is added.
  place.translate(editor_->viewport()->pos());
  place.setWidth(kPopupWidth);
  completer_->complete(place);
}

void TScriptCompleter::Close() { completer_->popup()->hide(); }

void TScriptCompleter::Insert(const QString& entry) {
  QTextCursor cursor = editor_->textCursor();
  const QString line = cursor.block().text();
  const TCompletionSpot spot = FindCompletionSpot(line, cursor.positionInBlock());
  // The whole token is replaced, also the part after the caret.
  int end = cursor.positionInBlock();
  while (end < line.size() && (line[end].isLetterOrNumber() || line[end] == u'_' || line[end] == u'$')) ++end;
  // Columns become document positions. With the caret after "na" in "item.name", end runs from 7
  // to 9; if the token starts at 5 and the block at 100, positions 105 to 109 are selected and
  // replaced.
  const int blockStart = cursor.block().position();
  cursor.setPosition(blockStart + spot.TokenStart);
  cursor.setPosition(blockStart + end, QTextCursor::KeepAnchor);
  cursor.insertText(CompletionInsertText(entry));
  editor_->setTextCursor(cursor);
}

// A dot starts a new list even while one is open; other text only narrows an open list. Unlike
// Open, narrowing down to one entry keeps the pop-up and inserts nothing.
void TScriptCompleter::KeyHandled(const QString& text) {
  if (text == u".") {
    Open();
    return;
  }
  if (!IsOpen()) return;
  const QTextCursor caret = editor_->textCursor();
  const TCompletionSpot spot = FindCompletionSpot(caret.block().text(), caret.positionInBlock());
  if (spot.Context != context_) {
    Close();
    return;
  }
  completer_->setCompletionPrefix(spot.Prefix);
  if (completer_->completionCount() == 0) {
    Close();
    return;
  }
  completer_->popup()->setCurrentIndex(completer_->completionModel()->index(0, 0));
}

}  // namespace vant
