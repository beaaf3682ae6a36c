/*
 * Turns the text around the caret into completion entries, and a picked entry back into code. The
 * context word found before the dot selects a list, the typed prefix narrows it, and the entry's
 * display text is then parsed for what to insert. That text is the sole link between these steps,
 * so a change to how entries are written must suit the parsing too. Nothing is kept between calls
 * but constant lists.
 */
#include "gui/core/ScriptCompletion.h"

#include <algorithm>

#include "gui/core/GuiStrings.h"

namespace vant {

namespace {

// MetadataKeyEntry writes these two halves and CompletionInsertText recognises them again. If they
// differed there, the entry would be cut to "metadata()" and lose its key.
const QString kMetadataOpen = QStringLiteral("metadata('");
const QString kMetadataClose = QStringLiteral("'): string");

bool IsIdentifierChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

const QStringList& Globals() {
  static const QStringList entries = {QStringLiteral("app: object"), QStringLiteral("item: object")};
  return entries;
}

const QStringList& AppMembers() {
  static const QStringList entries = {
      QStringLiteral("currentIndex: integer [readonly]"), QStringLiteral("currentItem: object [readonly]"),
      QStringLiteral("itemCount: integer [readonly]"),    QStringLiteral("prevItem: object [readonly]"),
      QStringLiteral("parseTags(tags): string"),          QStringLiteral("exifToolValue(tag): string"),
      QStringLiteral("log(str)"),                         QStringLiteral("getItem(index): object"),
  };
  return entries;
}

const QStringList& ItemMembers() {
  static const QStringList entries = {
      QStringLiteral("errorcode: integer"),   QStringLiteral("errorMessage: string"),
      QStringLiteral("ext: string"),          QStringLiteral("filename: string"),
      QStringLiteral("name: string"),         QStringLiteral("newBasename: string"),
      QStringLiteral("newExt: string"),       QStringLiteral("newName: string"),
      QStringLiteral("newPath: string"),      QStringLiteral("path: string"),
      QStringLiteral("size: integer"),
  };
  return entries;
}

}  // namespace

TCompletionSpot FindCompletionSpot(const QString& text, int caret) {
  TCompletionSpot spot;
  caret = std::clamp(caret, 0, static_cast<int>(text.size()));
  // With "x = item.na" and the caret at 11, start stops at 9, the prefix is "na", and the word
  // before the dot runs from 4 to 8, giving "item".
  int start = caret;
  while (start > 0 && IsIdentifierChar(text[start - 1])) --start;
  spot.TokenStart = start;
  spot.Prefix = text.mid(start, caret - start);
  if (start == 0 || text[start - 1] != u'.') return spot;
  int wordStart = start - 1;
  while (wordStart > 0 && IsIdentifierChar(text[wordStart - 1])) --wordStart;
  spot.Context = wordStart == start - 1 ? QStringLiteral(".") : text.mid(wordStart, start - 1 - wordStart);
  return spot;
}

QString MetadataKeyEntry(const QString& key) {
  // An empty key, one that starts with a digit or one with an underscore, such as "my_key", takes
  // the quoted form.
  bool identifier = !key.isEmpty() && key[0].isLetter();
  for (QChar c : key) identifier = identifier && c.isLetterOrNumber();
  return identifier ? key + QStringLiteral(": string") : kMetadataOpen + key + kMetadataClose;
}

QStringList CompletionEntries(const QString& context, const std::vector<std::string>& metadataKeys) {
  if (context.isEmpty()) return Globals();
  if (context == u"app" || context == u"document" || context == u"window") return AppMembers();
  if (context != u"item") return {};
  // This is a copy, so appending keys leaves the static list as it was for the next call.
  QStringList entries = ItemMembers();
  for (const std::string& key : metadataKeys) entries.append(MetadataKeyEntry(ToQString(key)));
  return entries;
}

QString CompletionInsertText(const QString& entry) {
  if (entry.startsWith(kMetadataOpen) && entry.endsWith(kMetadataClose)) {
    // The key is cut out by length, not by searching for a quote, since it may hold quotes itself:
    // "it's" comes out whole and is inserted as metadata('it\'s').
    QString key = entry.mid(kMetadataOpen.size(), entry.size() - kMetadataOpen.size() - kMetadataClose.size());
    QString quoted;
    for (QChar c : key) {
      if (c == u'\\' || c == u'\'') {
        quoted += QLatin1Char('\\');
        quoted += c;
      } else if (c.unicode() < 0x20) {
        // A control character would end or break the string literal.
        quoted += QStringLiteral("\\x%1").arg(static_cast<int>(c.unicode()), 2, 16, QLatin1Char('0'));
      } else {
        quoted += c;
      }
    }
    return kMetadataOpen + quoted + QStringLiteral("')");
  }
  // "size: integer" gives "size", and "parseTags(tags): string" gives "parseTags()". A "("
  // anywhere in the entry counts, even in its type text.
  qsizetype end = 0;
  while (end < entry.size() && (entry[end].isLetterOrNumber() || entry[end] == u'_')) ++end;
  QString text = entry.left(end);
  if (entry.contains(QLatin1Char('('))) text += QStringLiteral("()");
  return text;
}

QStringList FilterCompletionEntries(const QStringList& entries, const QString& prefix) {
  QStringList matching;
  for (const QString& entry : entries) {
    // An empty prefix matches every entry, and the order of the list is kept.
    if (entry.startsWith(prefix, Qt::CaseInsensitive)) matching.append(entry);
  }
  return matching;
}

}  // namespace vant
