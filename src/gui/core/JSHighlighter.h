// JSHighlighter: the JavaScript highlighting of the script editors.
//
// The scanner (ScanJSLine) is separate from the QSyntaxHighlighter so its token kinds
// can be checked without a document. It works one line at a time, as the highlighter
// is called, and carries what is still open at the line's end (a block comment, a
// template literal, a quoted string continued with a backslash) to the next line, so
// comments and strings that span lines are coloured throughout. It only colours: it
// never judges whether the script is valid, and an unknown character is plain text.
#pragma once

#include <QStringView>
#include <QSyntaxHighlighter>

#include <vector>

#include "gui/core/Theme.h"

namespace vant {

enum class TJSTokenKind { Comment, ReservedWord, String, Number };

struct TJSToken {
  int Start = 0;   // UTF-16 index within the line
  int Length = 0;
  TJSTokenKind Kind = TJSTokenKind::Comment;
  friend bool operator==(const TJSToken&, const TJSToken&) = default;
};

// What is open at the end of a line.
enum class TJSLineState : int {
  Normal = 0,
  BlockComment = 1,
  TemplateString = 2,
  SingleQuoted = 3,  // a '...' string whose line ended in a backslash
  DoubleQuoted = 4,
};

// The coloured tokens of `line`, in order, given the state the previous line left;
// `state` becomes the state at the end of this line.
std::vector<TJSToken> ScanJSLine(QStringView line, TJSLineState& state);

class TJSHighlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  // Starts with the light scheme's colours.
  explicit TJSHighlighter(QTextDocument* document);

  // Recolours the whole document.
  void SetColours(const TSyntaxColours& colours);
  const TSyntaxColours& Colours() const { return colours_; }

 protected:
  void highlightBlock(const QString& text) override;

 private:
  TSyntaxColours colours_;
};

}  // namespace vant
