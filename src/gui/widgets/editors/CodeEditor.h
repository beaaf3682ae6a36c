// CodeEditor: TCodeEditor, the plain-text code editor of the script editors, the
// JavaScript console and the List method's editor of new names.
//
// A QPlainTextEdit with what those editors need on top: a gutter with line numbers,
// spaces and tabs made visible on request, JavaScript highlighting on request, and
// the editing behaviour the configuration sets through TAppGuiHelper::SetupEditor
// (IConfigurableEditor): Tab inserts spaces up to the next tab stop, and Tab and
// Shift+Tab indent and unindent the selected lines. In JavaScript mode Return also
// keeps the indentation of the line and the bracket beside the caret and its partner
// are marked. The Ctrl bindings that delete words and lines are left to the window
// (its shortcuts would otherwise never see those keys). Code is never wrapped.
// The text is taken with Text() or Lines(), which drop the spaces and tabs at the
// ends of lines when the configuration asks for it; the editor's own document keeps
// them while the user types, so the caret never jumps. A completion pop-up can be
// bound (SetCompleter); what it offers is its owner's business, told by the signals.
// "Scroll past end of line" is kept as an option but has no effect: a plain-text
// editor's caret always stays within its line.
#pragma once

#include <QCompleter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>

#include "gui/widgets/common/GuiHelper.h"

namespace vant {

class TJSHighlighter;

class TCodeEditor : public QPlainTextEdit, public IConfigurableEditor {
  Q_OBJECT

 public:
  explicit TCodeEditor(QWidget* parent = nullptr);

  // The gutter with line numbers (on at first).
  void SetShowLineNumbers(bool on);
  bool ShowLineNumbers() const { return showLineNumbers_; }
  // Spaces and tabs drawn as dots and arrows (off at first).
  void SetShowSpaces(bool on);
  bool ShowSpaces() const { return showSpaces_; }
  // JavaScript mode (off at first): the document is highlighted, Return keeps the
  // line's indentation, brackets are matched. The highlighter belongs to the editor
  // and takes the syntax colours of ApplySyntaxColours.
  void SetJavaScriptMode(bool on);
  TJSHighlighter* Highlighter() const { return highlighter_; }

  // Replaces the text and starts a new undo history; "\r\n" and "\r" become line
  // breaks.
  void SetText(const QString& text);
  void SetLines(const QStringList& lines);
  // The text, or its lines, as they are taken into a method: without trailing spaces
  // and tabs when the options say so. The last line is kept when it is empty, so
  // Lines() of "a\n" is {"a", ""}, as the editor shows it, and an empty editor has
  // one empty line.
  QString Text() const;
  QStringList Lines() const;

  const TEditorOptions& Options() const { return options_; }
  void ApplyEditorOptions(const TEditorOptions& options) override;
  void ApplySyntaxColours(const TSyntaxColours& colours) override;

  // Width of the gutter in pixels (0 when hidden).
  int GutterWidth() const;

  // Binds a completion pop-up (borrowed; may be null): while it is open, Return,
  // Enter, Tab, Shift+Tab and Escape are left to it.
  void SetCompleter(QCompleter* completer);
  QCompleter* Completer() const { return completer_; }

 signals:
  // After the editor has handled a key press, with the key's text (empty for keys
  // that type nothing).
  void KeyHandled(const QString& text);
  // Ctrl+Space was pressed.
  void CompletionRequested();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class TCodeEditorGutter;

  static bool IsRemovedBinding(const QKeyEvent* event);
  void PaintGutter(QPaintEvent* event);
  void UpdateGutterWidth();
  void UpdateGutter(const QRect& rect, int dy);
  void UpdateSpaceOption();
  void MarkBrackets();
  // Indents (or, with `outdent`, unindents) every line the selection touches.
  void IndentSelection(bool outdent);
  void InsertTabSpaces();
  void InsertIndentedBreak();

  QWidget* gutter_ = nullptr;
  QPointer<QCompleter> completer_;
  TJSHighlighter* highlighter_ = nullptr;
  TSyntaxColours syntaxColours_;
  TEditorOptions options_;
  bool showLineNumbers_ = true;
  bool showSpaces_ = false;
};

}  // namespace vant
