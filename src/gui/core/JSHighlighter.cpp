#include "gui/core/JSHighlighter.h"

#include <QTextCharFormat>

#include <algorithm>
#include <array>

namespace vant {

namespace {

// The reserved words of the language and the literals that read like them; sorted
// for the binary search.
constexpr std::array<QStringView, 48> kReservedWords = {
    u"async",  u"await",   u"break",     u"case",       u"catch",  u"class",    u"const",  u"continue",
    u"debugger", u"default", u"delete",  u"do",         u"else",   u"enum",     u"export", u"extends",
    u"false",  u"finally", u"for",       u"function",   u"if",     u"implements", u"import", u"in",
    u"instanceof", u"interface", u"let", u"new",        u"null",   u"of",       u"package", u"private",
    u"protected", u"public", u"return",  u"static",     u"super",  u"switch",   u"this",   u"throw",
    u"true",   u"try",     u"typeof",    u"var",        u"void",   u"while",  u"with",   u"yield",
};

bool IsReservedWord(QStringView word) {
  return std::binary_search(kReservedWords.begin(), kReservedWords.end(), word);
}

bool IsWordStart(QChar c) { return c.isLetter() || c == u'_' || c == u'$'; }
bool IsWordPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Index after the string body that starts at `pos` and ends with `quote`; sets
// `closed` when the closing quote was found on this line. A backslash escapes the next
// character; a backslash at the very end continues the string on the next line.
int SkipQuoted(QStringView line, int pos, QChar quote, bool& closed, bool& continued) {
  closed = false;
  continued = false;
  const int n = static_cast<int>(line.size());
  while (pos < n) {
    const QChar c = line[pos];
    if (c == u'\\') {
      if (pos + 1 >= n) {
        continued = true;
        return n;
      }
      pos += 2;
      continue;
    }
    ++pos;
    if (c == quote) {
      closed = true;
      return pos;
    }
  }
  return n;
}

// Index after a number literal starting at `pos` (decimal with fraction and exponent,
// or 0x / 0o / 0b forms, with "_" separators and a BigInt "n").
int SkipNumber(QStringView line, int pos) {
  const int n = static_cast<int>(line.size());
  int i = pos;
  while (i < n && (line[i].isLetterOrNumber() || line[i] == u'_' || line[i] == u'.')) {
    const QChar c = line[i];
    // An exponent's sign belongs to the number ("1e-5"), not a hexadecimal "e".
    const bool hex = i > pos + 1 && (line[pos + 1] == u'x' || line[pos + 1] == u'X');
    if ((c == u'e' || c == u'E') && !hex && i + 1 < n && (line[i + 1] == u'+' || line[i + 1] == u'-')) ++i;
    ++i;
  }
  return i;
}

}  // namespace

std::vector<TJSToken> ScanJSLine(QStringView line, TJSLineState& state) {
  std::vector<TJSToken> tokens;
  const int n = static_cast<int>(line.size());
  int pos = 0;

  auto addToken = [&tokens](int start, int end, TJSTokenKind kind) {
    if (end > start) tokens.push_back({start, end - start, kind});
  };
  // Continues or starts a string at `pos` (just after its opening quote) and records
  // it from `start`.
  auto scanString = [&](int start, QChar quote) {
    bool closed = false;
    bool continued = false;
    if (quote == u'`') {
      // Template literals span lines without a backslash.
      int i = pos;
      while (i < n && line[i] != u'`') i += line[i] == u'\\' ? 2 : 1;
      closed = i < n;
      pos = closed ? i + 1 : n;
      state = closed ? TJSLineState::Normal : TJSLineState::TemplateString;
    } else {
      pos = SkipQuoted(line, pos, quote, closed, continued);
      state = continued ? (quote == u'\'' ? TJSLineState::SingleQuoted : TJSLineState::DoubleQuoted)
                        : TJSLineState::Normal;
    }
    addToken(start, std::min(pos, n), TJSTokenKind::String);
  };

  switch (state) {
    case TJSLineState::BlockComment: {
      const int end = static_cast<int>(line.indexOf(u"*/"));
      if (end < 0) {
        addToken(0, n, TJSTokenKind::Comment);
        return tokens;
      }
      pos = end + 2;
      addToken(0, pos, TJSTokenKind::Comment);
      state = TJSLineState::Normal;
      break;
    }
    case TJSLineState::TemplateString:
      scanString(0, u'`');
      break;
    case TJSLineState::SingleQuoted:
      scanString(0, u'\'');
      break;
    case TJSLineState::DoubleQuoted:
      scanString(0, u'"');
      break;
    case TJSLineState::Normal:
      break;
  }
  if (state != TJSLineState::Normal) return tokens;

  while (pos < n) {
    const QChar c = line[pos];
    const QChar next = pos + 1 < n ? line[pos + 1] : QChar();
    if (c == u'/' && next == u'/') {
      addToken(pos, n, TJSTokenKind::Comment);
      break;
    }
    if (c == u'/' && next == u'*') {
      const int end = static_cast<int>(line.indexOf(u"*/", pos + 2));
      if (end < 0) {
        addToken(pos, n, TJSTokenKind::Comment);
        state = TJSLineState::BlockComment;
        break;
      }
      addToken(pos, end + 2, TJSTokenKind::Comment);
      pos = end + 2;
      continue;
    }
    if (c == u'"' || c == u'\'' || c == u'`') {
      const int start = pos++;
      scanString(start, c);
      if (state != TJSLineState::Normal) break;
      continue;
    }
    if (IsAsciiDigit(c) || (c == u'.' && IsAsciiDigit(next))) {
      const int end = SkipNumber(line, pos);
      addToken(pos, end, TJSTokenKind::Number);
      pos = end;
      continue;
    }
    if (IsWordStart(c)) {
      int end = pos + 1;
      while (end < n && IsWordPart(line[end])) ++end;
      // A property named like a reserved word ("item.new") is a name, not a keyword.
      const bool member = pos > 0 && line[pos - 1] == u'.';
      if (!member && IsReservedWord(line.sliced(pos, end - pos))) addToken(pos, end, TJSTokenKind::ReservedWord);
      pos = end;
      continue;
    }
    ++pos;
  }
  return tokens;
}

TJSHighlighter::TJSHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document), colours_(JavaScriptSyntaxColours(false)) {}

void TJSHighlighter::SetColours(const TSyntaxColours& colours) {
  colours_ = colours;
  rehighlight();
}

void TJSHighlighter::highlightBlock(const QString& text) {
  const int previous = previousBlockState();
  auto state = previous < 0 ? TJSLineState::Normal : static_cast<TJSLineState>(previous);
  const std::vector<TJSToken> tokens = ScanJSLine(text, state);
  setCurrentBlockState(static_cast<int>(state));
  for (const TJSToken& token : tokens) {
    QTextCharFormat format;
    switch (token.Kind) {
      case TJSTokenKind::Comment:
        format.setForeground(colours_.Comment);
        break;
      case TJSTokenKind::ReservedWord:
        format.setForeground(colours_.ReservedWord);
        format.setFontWeight(colours_.BoldReservedWords ? QFont::Bold : QFont::Normal);
        break;
      case TJSTokenKind::String:
        format.setForeground(colours_.String);
        break;
      case TJSTokenKind::Number:
        format.setForeground(colours_.Number);
        break;
    }
    setFormat(token.Start, token.Length, format);
  }
}

}  // namespace vant
