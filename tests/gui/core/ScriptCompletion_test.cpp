/*
 * Follows script completion from the caret to the inserted code. FindCompletionSpot turns text and
 * caret into a context word, a typed prefix and the token's start; CompletionEntries lists what
 * fits that context, and FilterCompletionEntries narrows the list by the prefix. Entries are
 * display strings such as "newName: string", and CompletionInsertText derives the code to insert
 * from that same string. The last test runs inserted text through TBatchMethodScript, so a change
 * to the entry format has to keep both ends in step.
 */
#include "gui/core/ScriptCompletion.h"

#include <gtest/gtest.h>

#include "core/methods/MethodScript.h"
#include "core/methods/MethodTestSupport.h"
#include "gui/core/GuiStrings.h"

namespace vant {
namespace {

// Positions count from 0. In "x = item.newN + 1" the token newN starts at 9, so a caret at 11
// gives the prefix "ne": what stands right of the caret is left out of it. With no dot before the
// token the context is empty, as for "return it".
TEST(ScriptCompletion, ContextIsTheWordBeforeTheDotOfTheCaretsToken) {
  struct Case {
    const char* text;
    int caret;
    const char* context;
    const char* prefix;
    int tokenStart;
  } cases[] = {
      {"", 0, "", "", 0},
      {"return it", 9, "", "it", 7},
      {"return item.", 12, "item", "", 12},
      {"x = item.newN + 1", 13, "item", "newN", 9},
      {"x = item.newN + 1", 11, "item", "ne", 9},  // the caret inside the token
      {"app.getItem(0).na", 17, ".", "na", 15},   // after a call: no list fits
      {"App.", 4, "App", "", 4},
      {"document.lo", 11, "document", "lo", 9},
  };
  for (const Case& c : cases) {
    const TCompletionSpot spot = FindCompletionSpot(QString::fromUtf8(c.text), c.caret);
    EXPECT_EQ(spot.Context, QString::fromUtf8(c.context)) << c.text;
    EXPECT_EQ(spot.Prefix, QString::fromUtf8(c.prefix)) << c.text;
    EXPECT_EQ(spot.TokenStart, c.tokenStart) << c.text;
  }
}

TEST(ScriptCompletion, ListsAfterItemAppAndNothing) {
  // Two keys are usable as property names and two are not: the space in "Date Taken" and the dot
  // in "x.y" turn them into metadata('...') calls. Key entries follow the fixed properties.
  const std::vector<std::string> keys = {"Artist", "Date Taken", "ImageWidth", "x.y"};
  EXPECT_EQ(CompletionEntries("", keys), (QStringList{"app: object", "item: object"}));
  const QStringList item = CompletionEntries("item", keys);
  EXPECT_EQ(item, (QStringList{"errorcode: integer", "errorMessage: string", "ext: string", "filename: string",
                               "name: string", "newBasename: string", "newExt: string", "newName: string",
                               "newPath: string", "path: string", "size: integer", "Artist: string",
                               "metadata('Date Taken'): string", "ImageWidth: string", "metadata('x.y'): string"}));
  const QStringList app = {"currentIndex: integer [readonly]", "currentItem: object [readonly]",
                           "itemCount: integer [readonly]",    "prevItem: object [readonly]",
                           "parseTags(tags): string",          "exifToolValue(tag): string",
                           "log(str)",                         "getItem(index): object"};
  for (const char* word : {"app", "document", "window"}) EXPECT_EQ(CompletionEntries(word, keys), app) << word;
  // The context compares with case; the typed prefix does not.
  for (const char* word : {"App", "Item", ".", "x"}) EXPECT_TRUE(CompletionEntries(word, keys).isEmpty()) << word;
  EXPECT_EQ(FilterCompletionEntries(item, "NEWB"), (QStringList{"newBasename: string"}));
  // Matches currentIndex and currentItem. The "C" inside itemCount does not count, since the
  // filter looks at the start of an entry.
  EXPECT_EQ(FilterCompletionEntries(app, "c").size(), 2);
}

TEST(ScriptCompletion, InsertedTexts) {
  struct Case {
    const char* entry;
    const char* inserted;
  } cases[] = {
      {"newName: string", "newName"},
      {"parseTags(tags): string", "parseTags()"},
      {"log(str)", "log()"},
      {"currentIndex: integer [readonly]", "currentIndex"},
      {"app: object", "app"},
      {"metadata('Date Taken'): string", "metadata('Date Taken')"},
      {"metadata('a:b'): string", "metadata('a:b')"},
      {"metadata('it's\\x'): string", "metadata('it\\'s\\\\x')"},
  };
  // The type after the name is dropped and a parameter list becomes "()". A colon inside a quoted
  // key must not end the name, and quotes and backslashes in the key are escaped here, not in the
  // entry, which shows the key raw.
  for (const Case& c : cases) {
    EXPECT_EQ(CompletionInsertText(QString::fromUtf8(c.entry)), QString::fromUtf8(c.inserted)) << c.entry;
  }
  EXPECT_EQ(MetadataKeyEntry("a:b"), QStringLiteral("metadata('a:b'): string"));
  // Letters outside ASCII still make a plain property name, while a leading digit, as in "2x",
  // forces the metadata call.
  EXPECT_EQ(MetadataKeyEntry("Größe2"), QStringLiteral("Größe2: string"));
  EXPECT_EQ(MetadataKeyEntry("2x"), QStringLiteral("metadata('2x'): string"));
}

// What completion inserts must run: a key with a colon, a quote, a backslash or a line
// break still gives a script the engine accepts.
TEST(ScriptCompletion, InsertedMetadataCallsParse) {
  // The last key contains the same "'): string" that ends an entry.
  for (const char* key : {"a:b", "it's", "back\\slash", "two\nlines", "a'): string"}) {
    const QString inserted = CompletionInsertText(MetadataKeyEntry(QString::fromUtf8(key)));
    test::TItems items{"photo.jpg"};
    TBatchMethodScript method;
    // The 'k' keeps the new name from being empty when the metadata call adds nothing, so each key
    // gives the same "k.jpg".
    method.Script = "return 'k' + item." + ToUtf8(inserted) + ";";
    method.Execute(items.List(), true);
    EXPECT_EQ(items[0].ErrorCode, 100) << method.Script << " " << items[0].ErrorMessage;
    EXPECT_EQ(items[0].NewName, "k.jpg") << method.Script;
  }
}

}  // namespace
}  // namespace vant
