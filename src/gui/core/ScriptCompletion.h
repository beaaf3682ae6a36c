// ScriptCompletion: what the Script method's editor offers to complete, and what a
// chosen entry inserts.
//
// The entries are the names a script can reach (the prelude's `app` and item objects,
// and one entry per registered metadata key), shown with their types as the user reads
// them ("size: integer", "parseTags(tags): string"). Which list applies depends on the
// identifier before the "." that precedes the caret's token, compared case-sensitively
// ("App." offers nothing); the token typed so far narrows the list without regard to
// case. No widget here: the pop-up (gui/widgets/editors/ScriptCompleter) only shows this.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace vant {

// Where completion at `caret` in `text` stands.
struct TCompletionSpot {
  int TokenStart = 0;  // start of the identifier characters that end at the caret
  QString Prefix;      // text from TokenStart to the caret
  // The identifier before the "." in front of the token; empty without a ".", and
  // "." when the "." follows something that is not an identifier ("f().").
  QString Context;
};

TCompletionSpot FindCompletionSpot(const QString& text, int caret);

// The entries for a context word: the globals for "", the members of `app` for
// "app", "document" and "window", the item's members followed by `metadataKeys`
// (sorted by the caller) for "item", nothing for any other word.
QStringList CompletionEntries(const QString& context, const std::vector<std::string>& metadataKeys);

// The entry offered for one metadata key: key + ": string" when the key is an
// identifier (a letter, then letters and digits), else "metadata('" + key + "'): string".
QString MetadataKeyEntry(const QString& key);

// The text a chosen entry inserts in place of the token: a "metadata(" entry becomes
// the call with the key as a quoted string (quotes and backslashes escaped, so the
// code parses whatever the key holds); any other entry is cut at its first character
// that is not a letter, digit or "_", with "()" added when the entry names a function.
QString CompletionInsertText(const QString& entry);

// The entries that start with `prefix`, compared without regard to case.
QStringList FilterCompletionEntries(const QStringList& entries, const QString& prefix);

}  // namespace vant
