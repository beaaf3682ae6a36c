/*
 * Puts a line-number strip beside a plain-text editor, marks bracket pairs and takes over part of
 * the key handling. The strip is a child widget lying in the left viewport margin: GutterWidth
 * works out the width, UpdateGutterWidth applies it to margin and strip alike, and the strip calls
 * back into PaintGutter to draw itself. Signals of the base class for block count, scrolling and
 * caret drive all this. keyPressEvent chooses between the pop-up, the indenting helpers and the
 * base class. highlighter_ doubles as the JavaScript mode flag, so bracket marks and indented
 * breaks depend on it being non-null.
 */
#include "gui/widgets/editors/CodeEditor.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

#include "gui/core/JSHighlighter.h"

namespace vant {

namespace {

// Space left and right of the line numbers.
constexpr int kGutterPadLeft = 6;
constexpr int kGutterPadRight = 6;
// How far the bracket matching looks for a partner, in characters: a script is small,
// a pasted file must not make every caret move slow.
constexpr int kBracketSearchLimit = 20000;

// Only spaces and tabs are dropped: "a b \t" gives "a b", and a line of nothing but blanks gives
// an empty string.
QString TrimLineEnd(const QString& line) {
  qsizetype end = line.size();
  while (end > 0 && (line[end - 1] == u' ' || line[end - 1] == u'\t')) --end;
  return line.left(end);
}

// The null QChar is the answer for "not a bracket"; MarkBrackets tests for it with isNull().
QChar PartnerOf(QChar c) {
  switch (c.unicode()) {
    case u'(': return u')';
    case u')': return u'(';
    case u'[': return u']';
    case u']': return u'[';
    case u'{': return u'}';
    case u'}': return u'{';
    default: return QChar();
  }
}

bool IsOpening(QChar c) { return c == u'(' || c == u'[' || c == u'{'; }

}  // namespace

// The line-number strip left of the text; TCodeEditor keeps its viewport margin.
class TCodeEditorGutter : public QWidget {
 public:
  // The editor is the parent and deletes the strip, so editor_ can be a plain pointer.
  explicit TCodeEditorGutter(TCodeEditor* editor) : QWidget(editor), editor_(editor) {
    setObjectName(QStringLiteral("Gutter"));
  }
  QSize sizeHint() const override { return QSize(editor_->GutterWidth(), 0); }

 protected:
  // The painting is done in the editor because firstVisibleBlock, contentOffset and the block
  // geometry are protected members of QPlainTextEdit.
  void paintEvent(QPaintEvent* event) override { editor_->PaintGutter(event); }

 private:
  TCodeEditor* editor_;
};

TCodeEditor::TCodeEditor(QWidget* parent) : QPlainTextEdit(parent), syntaxColours_(JavaScriptSyntaxColours(false)) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  // Made before the connections and the first UpdateGutterWidth, since they all use gutter_
  // without a null test.
  gutter_ = new TCodeEditorGutter(this);
  connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateGutterWidth(); });
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) { UpdateGutter(rect, dy); });
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { MarkBrackets(); });
  UpdateGutterWidth();
}

void TCodeEditor::SetShowLineNumbers(bool on) {
  showLineNumbers_ = on;
  gutter_->setVisible(on);
  UpdateGutterWidth();
}

void TCodeEditor::SetShowSpaces(bool on) {
  showSpaces_ = on;
  UpdateSpaceOption();
}

// Changes one flag in the document's current option and hands it back, so the other flags and
// settings in it survive.
void TCodeEditor::UpdateSpaceOption() {
  QTextOption option = document()->defaultTextOption();
  QTextOption::Flags flags = option.flags();
  flags.setFlag(QTextOption::ShowTabsAndSpaces, showSpaces_);
  option.setFlags(flags);
  document()->setDefaultTextOption(option);
}

void TCodeEditor::SetJavaScriptMode(bool on) {
  // The highlighter's existence is the mode, so asking for the current mode again must not put a
  // second one on the document.
  if (on == (highlighter_ != nullptr)) return;
  if (on) {
    highlighter_ = new TJSHighlighter(document());
    // ApplySyntaxColours reaches only a highlighter that exists, so a new one gets the stored
    // colours here.
    highlighter_->SetColours(syntaxColours_);
  } else {
    delete highlighter_;
    highlighter_ = nullptr;
  }
  // After switching off, this clears the old marks, which works only because highlighter_ is
  // already null.
  MarkBrackets();
}

void TCodeEditor::SetText(const QString& text) {
  QString normal = text;
  // The pair goes first; replacing the lone "\r" first would turn each "\r\n" into two breaks.
  // "a\r\nb\rc" becomes "a\nb\nc".
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  setPlainText(normal);
}

void TCodeEditor::SetLines(const QStringList& lines) { SetText(lines.join(QLatin1Char('\n'))); }

QString TCodeEditor::Text() const { return Lines().join(QLatin1Char('\n')); }

QStringList TCodeEditor::Lines() const {
  QStringList lines;
  for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
    lines.append(options_.TrimTrailingSpaces ? TrimLineEnd(block.text()) : block.text());
  }
  return lines;
}

// Tab width and trimming are read from options_ at each use, so they count from the next key or
// Text() call; text already typed is not changed.
void TCodeEditor::ApplyEditorOptions(const TEditorOptions& options) {
  options_ = options;
  UpdateSpaceOption();
  UpdateGutterWidth();
}

void TCodeEditor::ApplySyntaxColours(const TSyntaxColours& colours) {
  syntaxColours_ = colours;
  if (highlighter_ != nullptr) highlighter_->SetColours(colours);
  gutter_->update();
  MarkBrackets();
}

int TCodeEditor::GutterWidth() const {
  if (!showLineNumbers_) return 0;
  int digits = 1;
  // Counts the digits of the highest line number: 250 goes to 25 and then 2, which makes 3 digits.
  for (int count = std::max(1, blockCount()); count >= 10; count /= 10) ++digits;
  // Room for two digits at least, so the text does not shift at line 10.
  digits = std::max(digits, 2);
  return kGutterPadLeft + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits + kGutterPadRight;
}

// Margin and strip must change together, or the text would run under the numbers or leave a gap.
// contentsRect keeps the strip inside the frame.
void TCodeEditor::UpdateGutterWidth() {
  setViewportMargins(GutterWidth(), 0, 0, 0);
  const QRect area = contentsRect();
  gutter_->setGeometry(QRect(area.left(), area.top(), GutterWidth(), area.height()));
}

void TCodeEditor::UpdateGutter(const QRect& rect, int dy) {
  if (dy != 0) {
    // Scrolling moves the pixels already drawn, so only the uncovered part is painted again.
    gutter_->scroll(0, dy);
  } else {
    gutter_->update(0, rect.y(), gutter_->width(), rect.height());
  }
  // A request for the whole viewport can follow a change of layout, so the width is measured anew.
  if (rect.contains(viewport()->rect())) UpdateGutterWidth();
}

void TCodeEditor::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  UpdateGutterWidth();
}

void TCodeEditor::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateGutterWidth();
  if (event->type() == QEvent::PaletteChange) {
    gutter_->update();
    // The marks hold a colour computed from the palette when they were made, so they have to be
    // made again.
    MarkBrackets();
  }
}

void TCodeEditor::PaintGutter(QPaintEvent* event) {
  QPainter painter(gutter_);
  const QPalette& colours = palette();
  painter.fillRect(event->rect(), colours.color(QPalette::Window));
  painter.setFont(font());
  const int current = textCursor().blockNumber();
  QTextBlock block = firstVisibleBlock();
  // Only the first visible block is looked up; the tops of those below follow by adding up
  // heights.
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  int bottom = top + qRound(blockBoundingRect(block).height());
  const int width = gutter_->width() - kGutterPadRight;
  while (block.isValid() && top <= event->rect().bottom()) {
    if (block.isVisible() && bottom >= event->rect().top()) {
      const int number = block.blockNumber();
      painter.setPen(colours.color(number == current ? QPalette::Text : QPalette::PlaceholderText));
      painter.drawText(0, top, width, fontMetrics().height(), Qt::AlignRight, QString::number(number + 1));
    }
    block = block.next();
    top = bottom;
    bottom = top + qRound(blockBoundingRect(block).height());
  }
}

void TCodeEditor::MarkBrackets() {
  QList<QTextEdit::ExtraSelection> marks;
  if (highlighter_ != nullptr) {
    const QTextCursor caret = textCursor();
    const int position = caret.position();
    // The bracket after the caret, else the one before it.
    int at = -1;
    QChar bracket;
    // At the very start of the text the second candidate is -1, which yields the null character
    // and so no bracket.
    for (int candidate : {position, position - 1}) {
      const QChar c = candidate >= 0 ? document()->characterAt(candidate) : QChar();
      if (!PartnerOf(c).isNull()) {
        at = candidate;
        bracket = c;
        break;
      }
    }
    if (at >= 0) {
      const QChar partner = PartnerOf(bracket);
      const int step = IsOpening(bracket) ? 1 : -1;
      // characterCount includes the final paragraph separator, so `last` is one past the last
      // typed character.
      const int last = document()->characterCount() - 1;
      int depth = 0;
      int match = -1;
      // The search starts on the bracket itself, which brings depth to 1. In "f(a(b))" from index
      // 1, depth goes 1, 2 at index 3, 1 at index 5 and 0 at index 6, the match. Only brackets of
      // the same kind count.
      for (int i = at, seen = 0; i >= 0 && i < last && seen < kBracketSearchLimit; i += step, ++seen) {
        const QChar c = document()->characterAt(i);
        if (c == bracket) ++depth;
        if (c == partner && --depth == 0) {
          match = i;
          break;
        }
      }
      QColor mark = palette().color(QPalette::Highlight);
      mark.setAlpha(70);
      // A bracket without a partner is left unmarked.
      for (int index : {at, match}) {
        if (match < 0) break;
        QTextEdit::ExtraSelection selection;
        // A cursor of its own, so the user's caret and selection stay where they are.
        selection.cursor = QTextCursor(document());
        selection.cursor.setPosition(index);
        selection.cursor.setPosition(index + 1, QTextCursor::KeepAnchor);
        selection.format.setBackground(mark);
        marks.append(selection);
      }
    }
  }
  setExtraSelections(marks);
}

void TCodeEditor::IndentSelection(bool outdent) {
  QTextCursor cursor = textCursor();
  const int start = std::min(cursor.anchor(), cursor.position());
  const int end = std::max(cursor.anchor(), cursor.position());
  QTextBlock first = document()->findBlock(start);
  QTextBlock last = document()->findBlock(end);
  // A selection that ends at the start of a line does not take that line along.
  if (last != first && end == last.position()) last = last.previous();
  const QString indent(options_.TabWidth, QLatin1Char(' '));
  // One edit block makes the whole change a single undo step, though each line is edited through
  // its own cursor.
  cursor.beginEditBlock();
  for (QTextBlock block = first; block.isValid(); block = block.next()) {
    QTextCursor line(block);
    if (outdent) {
      // Takes one leading tab, or else up to TabWidth spaces: at width 4, "  x" loses two and "x"
      // none.
      const QString text = block.text();
      int remove = 0;
      if (text.startsWith(QLatin1Char('\t'))) {
        remove = 1;
      } else {
        while (remove < options_.TabWidth && remove < text.size() && text[remove] == u' ') ++remove;
      }
      line.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, remove);
      line.removeSelectedText();
    } else if (!block.text().isEmpty() || first == last) {
      // Empty lines among several get no indent, so no stray blanks appear; a single line is
      // indented even when empty.
      line.insertText(indent);
    }
    if (block == last) break;
  }
  cursor.endEditBlock();
}

void TCodeEditor::InsertTabSpaces() {
  QTextCursor cursor = textCursor();
  const int column = cursor.positionInBlock();
  const int width = std::max(1, options_.TabWidth);
  // With width 4, column 5 gets 3 spaces and column 8 gets 4. The lower bound of 1 above keeps the
  // modulo from dividing by zero.
  cursor.insertText(QString(width - column % width, QLatin1Char(' ')));
  setTextCursor(cursor);
}

void TCodeEditor::InsertIndentedBreak() {
  QTextCursor cursor = textCursor();
  // Only blanks left of the caret are copied, so a break at column 2 of a line indented by 4
  // carries 2 along.
  const QString before = cursor.block().text().left(cursor.positionInBlock());
  qsizetype indent = 0;
  while (indent < before.size() && (before[indent] == u' ' || before[indent] == u'\t')) ++indent;
  cursor.insertText(QLatin1Char('\n') + before.left(indent));
  setTextCursor(cursor);
}

bool TCodeEditor::IsRemovedBinding(const QKeyEvent* event) {
  for (QKeySequence::StandardKey key : {QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
                                        QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine}) {
    // A platform may bind these actions to keys without Ctrl as well; those stay with the editor.
    if (event->matches(key) && event->modifiers().testFlag(Qt::ControlModifier)) return true;
  }
  return false;
}

bool TCodeEditor::event(QEvent* event) {
  // The window's own Ctrl shortcuts win over the editor's word and line deletions.
  if (event->type() == QEvent::ShortcutOverride && IsRemovedBinding(static_cast<QKeyEvent*>(event))) {
    // Accepting a ShortcutOverride would claim the key for the editor. Left ignored, it goes to a
    // matching shortcut, or else arrives in keyPressEvent, which ignores it too.
    event->ignore();
    return false;
  }
  return QPlainTextEdit::event(event);
}

void TCodeEditor::SetCompleter(QCompleter* completer) {
  completer_ = completer;
  if (completer != nullptr) completer->setWidget(this);
}

void TCodeEditor::keyPressEvent(QKeyEvent* event) {
  if (IsRemovedBinding(event)) {
    event->ignore();
    return;
  }
  const int key = event->key();
  if (completer_ != nullptr && completer_->popup()->isVisible()) {
    switch (key) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      case Qt::Key_Escape:
        // The completer offers keys to the editor first and acts on those it leaves ignored.
        event->ignore();
        return;
      default:
        break;
    }
  }
  // Enter on the number pad carries KeypadModifier; without the mask it would not count as plain.
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const bool plain = modifiers == Qt::NoModifier;
  if (isReadOnly()) {
    // Comes before the editing branches because the helpers edit through QTextCursor, which
    // read-only mode does not stop.
    QPlainTextEdit::keyPressEvent(event);
  } else if (key == Qt::Key_Space && modifiers == Qt::ControlModifier) {
    emit CompletionRequested();
    return;
  } else if (key == Qt::Key_Tab && plain) {
    if (options_.TabIndent && textCursor().hasSelection()) {
      IndentSelection(false);
    } else {
      InsertTabSpaces();
    }
  } else if (key == Qt::Key_Backtab && options_.TabIndent) {
    // Works without a selection too, on the caret's line. Shift is part of this key, so `plain` is
    // not asked for.
    IndentSelection(true);
  } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && plain && highlighter_ != nullptr) {
    InsertIndentedBreak();
  } else {
    QPlainTextEdit::keyPressEvent(event);
  }
  // Sent last, so a listener sees the text with the key applied. Ctrl+Space and the ignored keys
  // return before this.
  emit KeyHandled(event->text());
}

}  // namespace vant
