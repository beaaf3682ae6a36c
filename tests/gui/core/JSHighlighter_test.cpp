/*
 * Checks the scanner that splits one line of JavaScript into tokens, and the highlighter that
 * colours a QTextDocument with them. ScanJSLine takes the state the previous line ended in and
 * replaces it with its own, so lines must be scanned in order with the same variable. The
 * highlighter test shows the same carrying over between the blocks of a document.
 */
#include "gui/core/JSHighlighter.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <string>
#include <vector>

namespace vant {
namespace {

using K = TJSTokenKind;

// The kind at each character of `line` as one letter: c(omment), r(eserved word),
// s(tring), n(umber), "." for plain text. Reads as a ruler under the line.
std::string Ruler(QStringView line, TJSLineState& state) {
  // Characters that no token covers keep the dot.
  std::string ruler(static_cast<size_t>(line.size()), '.');
  for (const TJSToken& token : ScanJSLine(line, state)) {
    const char letter = token.Kind == K::Comment ? 'c' : token.Kind == K::ReservedWord ? 'r'
                        : token.Kind == K::String ? 's' : 'n';
    for (int i = token.Start; i < token.Start + token.Length; ++i) ruler[static_cast<size_t>(i)] = letter;
  }
  return ruler;
}

TEST(JSHighlighter, TokenKindsOfASampleScript) {
  struct Line {
    const char16_t* text;
    const char* ruler;
    TJSLineState after;
  };
  // The lines form one script: the fourth starts inside the comment the third left open, and the
  // last inside the string continued by a backslash. In that last line "new" is plain both after a
  // dot and as the start of newName.
  const Line script[] = {
      {u"var n = item.name; // keep", "rrr................ccccccc", TJSLineState::Normal},
      {u"if (n.length > 12) return 'x' + \"y\";", "rr.............nn..rrrrrr.sss...sss.", TJSLineState::Normal},
      {u"/* a comment", "cccccccccccc", TJSLineState::BlockComment},
      {u"   still */ let t = `a", "ccccccccccc.rrr.....ss", TJSLineState::TemplateString},
      {u"b` + 0x1F + 1.5e-3;", "ss...nnnn...nnnnnn.", TJSLineState::Normal},
      {u"s = 'open \\", "....sssssss", TJSLineState::SingleQuoted},
      {u"end' + item.new + newName;", "ssss", TJSLineState::Normal},
  };
  TJSLineState state = TJSLineState::Normal;
  for (const Line& line : script) {
    const QStringView text(line.text);
    std::string expected = line.ruler;
    // A ruler may stop after its last coloured character; the rest of the line is filled with
    // dots.
    expected.resize(static_cast<size_t>(text.size()), '.');
    // Ruler also moves the state on, so this must come before the comparison of the state below.
    EXPECT_EQ(Ruler(text, state), expected) << QString(text.toString()).toStdString();
    EXPECT_EQ(state, line.after) << QString(text.toString()).toStdString();
  }
}

TEST(JSHighlighter, ExactTokensOfOneLine) {
  TJSLineState state = TJSLineState::Normal;
  const std::vector<TJSToken> tokens = ScanJSLine(u"return 42; /* x */ \"a\\\"b\"", state);
  // Each token is start, length and kind. The string starts at 19 and has 6 characters, because
  // the escaped quote inside does not end it.
  const std::vector<TJSToken> expected = {
      {0, 6, K::ReservedWord}, {7, 2, K::Number}, {11, 7, K::Comment}, {19, 6, K::String}};
  EXPECT_EQ(tokens, expected);
  EXPECT_EQ(state, TJSLineState::Normal);
}

TEST(JSHighlighter, ColoursTheDocumentAcrossLines) {
  QTextDocument document(QStringLiteral("var a = 1;\n/* one\ntwo */ x\n`t"));
  TJSHighlighter highlighter(&document);
  TSyntaxColours colours = JavaScriptSyntaxColours(true);
  // No event loop runs in this test, so the colours must be in place when this call returns.
  highlighter.SetColours(colours);
  // Reads the formats kept in the block's layout, where a syntax highlighter puts them without
  // changing the document's text. A position outside them gives an invalid QColor.
  auto colourAt = [&document](int blockNumber, int position) {
    const QTextBlock block = document.findBlockByNumber(blockNumber);
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
      if (position >= range.start && position < range.start + range.length) return range.format.foreground().color();
    }
    return QColor();
  };
  EXPECT_EQ(colourAt(0, 0), colours.ReservedWord);
  EXPECT_EQ(colourAt(0, 8), colours.Number);
  EXPECT_EQ(colourAt(1, 3), colours.Comment);
  EXPECT_EQ(colourAt(2, 0), colours.Comment);
  EXPECT_EQ(colourAt(2, 7), QColor());  // "x" after the comment is plain
  EXPECT_EQ(colourAt(3, 1), colours.String);
  // The block's user state holds the scanner's state at its end, here inside the unclosed template
  // string.
  EXPECT_EQ(document.lastBlock().userState(), static_cast<int>(TJSLineState::TemplateString));
}

}  // namespace
}  // namespace vant
