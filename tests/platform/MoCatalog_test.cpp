#include "platform/MoCatalog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/Catalogues.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::CompileCatalogue;
using test::PoText;

const char* const kEntries =
    "txtfolder|Folder|Ordner\n"
    "txtname|Name|Name (Datei)\n"
    "|Add files|Dateien hinzufügen\n"
    "txtnone|None|\n";  // untranslated: msgfmt leaves it out

std::string Compiled(const std::string& po, std::string_view options = {}) {
  test::TempDir dir;
  CompileCatalogue(po, dir / "c.mo", options);
  return test::ReadFile(dir / "c.mo");
}

TEST(MoCatalog, ReadsCatalogueOfEitherByteOrder) {
  for (const char* options : {"--endianness=little", "--endianness=big"}) {
    SCOPED_TRACE(options);
    std::string bytes = Compiled(PoText(kEntries), options);
    auto catalog = TMoCatalog::FromBytes(bytes);
    ASSERT_TRUE(catalog.has_value());
    EXPECT_EQ(catalog->Charset(), "utf-8");
    ASSERT_NE(catalog->FindContext("txtfolder"), nullptr);
    EXPECT_EQ(*catalog->FindContext("txtfolder"), "Ordner");
    EXPECT_EQ(*catalog->FindContext("txtname"), "Name (Datei)");
    EXPECT_EQ(*catalog->Find("Add files"), "Dateien hinzufügen");
    // An entry with a context is not found by its msgid alone, and the reverse.
    EXPECT_EQ(catalog->Find("Folder"), nullptr);
    EXPECT_EQ(catalog->FindContext("Add files"), nullptr);
    EXPECT_EQ(catalog->FindContext("txtnone"), nullptr);
    EXPECT_EQ(catalog->Count(), 3u);
  }
}

TEST(MoCatalog, ConvertsTheHeadersCharsetToUtf8) {
  // "Größe" in Latin-1 and in Windows-1252 (with the euro sign at 0x80).
  auto latin1 = TMoCatalog::FromBytes(Compiled(PoText("txtsize|Size|Gr\xF6\xDF" "e\n", "ISO-8859-1")));
  ASSERT_TRUE(latin1.has_value());
  EXPECT_EQ(*latin1->FindContext("txtsize"), "Größe");
  auto cp1252 = TMoCatalog::FromBytes(Compiled(PoText("txtprice|Price|\x80 5\n", "windows-1252")));
  ASSERT_TRUE(cp1252.has_value());
  EXPECT_EQ(*cp1252->FindContext("txtprice"), "€ 5");
}

TEST(MoCatalog, PluralEntryGivesItsFirstForm) {
  std::string po = PoText("") +
                   "\nmsgctxt \"files\"\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\n"
                   "msgstr[0] \"%d Datei\"\nmsgstr[1] \"%d Dateien\"\n";
  auto catalog = TMoCatalog::FromBytes(Compiled(po));
  ASSERT_TRUE(catalog.has_value());
  EXPECT_EQ(*catalog->FindContext("files"), "%d Datei");
}

// Every shortened copy of a real catalogue is refused as a whole (never a crash or a
// read past the end under the sanitizers), and so is every damaged header field.
TEST(MoCatalog, TruncatedOrCorruptCatalogueIsNoCatalogue) {
  const std::string bytes = Compiled(PoText(kEntries));
  ASSERT_TRUE(TMoCatalog::FromBytes(bytes).has_value());
  for (size_t length = 0; length < bytes.size(); ++length)
    EXPECT_FALSE(TMoCatalog::FromBytes(std::string_view(bytes).substr(0, length)).has_value()) << length;

  auto withU32 = [&](size_t offset, uint32_t value) {
    std::string b = bytes;
    for (int i = 0; i < 4; ++i) b[offset + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return b;
  };
  struct Case {
    const char* what;
    size_t offset;
    uint32_t value;
  } cases[] = {
      {"magic", 0, 0x12345678},
      {"major revision 2", 4, 0x00020000},
      {"entry count past the tables", 8, 0x7fffffff},
      {"original table past the end", 12, 0xfffffff0},
      {"translation table past the end", 16, static_cast<uint32_t>(bytes.size())},
      {"first key offset past the end", 28 + 4, 0xffffffff},
      {"first key length past the end", 28, 0xfffffffe},
  };
  for (const Case& c : cases) EXPECT_FALSE(TMoCatalog::FromBytes(withU32(c.offset, c.value)).has_value()) << c.what;
  // Minor revisions keep the layout.
  EXPECT_TRUE(TMoCatalog::FromBytes(withU32(4, 0x00000001)).has_value());
}

TEST(MoCatalog, RefusesUnknownCharsetAndInvalidText) {
  EXPECT_FALSE(TMoCatalog::FromBytes(Compiled(PoText("a|A|B\n", "KOI8-R"))).has_value());
  // A translation that is not valid UTF-8 (msgfmt would refuse to write one, so it is
  // patched in afterwards).
  std::string bytes = Compiled(PoText("a|A|@@\n"));
  size_t at = bytes.find(std::string("@@\0", 3));
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 2, "\xC3\x28");
  EXPECT_FALSE(TMoCatalog::FromBytes(bytes).has_value());
}

// Entries of a crafted catalogue all named one long translation: each was copied out,
// so a 10 MB file took gigabytes. Such a file is refused before any text is copied.
TEST(MoCatalogRegression, EntriesNamingOneTextOverAndOverAreRefused) {
  const size_t entries = 2000;
  const std::string shared(10000, 'x');
  std::string bytes(28 + 16 * entries, '\0');
  auto put = [&](size_t at, size_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(0, 0x950412de);
  put(8, entries);
  put(12, 28);
  put(16, 28 + 8 * entries);
  const size_t sharedAt = bytes.size();
  bytes += shared + '\0';
  for (size_t i = 0; i < entries; ++i) {
    const std::string key = "k" + std::to_string(i);
    put(28 + 8 * i, key.size());
    put(32 + 8 * i, bytes.size());
    bytes += key + '\0';
    put(28 + 8 * entries + 8 * i, shared.size());
    put(32 + 8 * entries + 8 * i, sharedAt);
  }
  std::string error;
  EXPECT_FALSE(TMoCatalog::FromBytes(bytes, &error).has_value());
  EXPECT_EQ(error, "its entries name more text than the file holds");

  // The same entries, each with a text of its own, make a sound catalogue.
  std::string po;
  for (size_t i = 0; i < 50; ++i) po += "k" + std::to_string(i) + "|K|" + shared + "\n";
  auto sound = TMoCatalog::FromBytes(Compiled(PoText(po)), &error);
  ASSERT_TRUE(sound.has_value()) << error;
  EXPECT_EQ(sound->Count(), 50u);
}

TEST(MoCatalog, SaysWhyACatalogueIsRefused) {
  test::TempDir dir;
  const std::string bytes = Compiled(PoText(kEntries));
  struct Case {
    std::string Bytes;
    std::string Why;
  } cases[] = {
      {"not a catalogue at all, but long enough", "it is not a language catalogue"},
      {bytes.substr(0, bytes.size() - 3), "a text lies outside the file"},
      {Compiled(PoText("a|A|B\n", "KOI8-R")), "its charset \"koi8-r\" is not supported"},
  };
  for (const Case& c : cases) {
    std::string error;
    test::WriteFile(dir / "x.mo", c.Bytes);
    EXPECT_FALSE(TMoCatalog::Load(dir / "x.mo", &error).has_value());
    EXPECT_EQ(error, c.Why);
  }
  std::string error;
  EXPECT_FALSE(TMoCatalog::Load(dir / "missing.mo", &error).has_value());
  EXPECT_NE(error.find("missing.mo"), std::string::npos) << error;
}

TEST(MoCatalog, LoadReadsRegularFilesOnly) {
  test::TempDir dir;
  CompileCatalogue(PoText(kEntries), dir / "de.mo");
  auto catalog = TMoCatalog::Load(dir / "de.mo");
  ASSERT_TRUE(catalog.has_value());
  EXPECT_EQ(*catalog->FindContext("txtfolder"), "Ordner");
  EXPECT_FALSE(TMoCatalog::Load(dir / "missing.mo").has_value());
  EXPECT_FALSE(TMoCatalog::Load(dir.Path()).has_value());
}

}  // namespace
}  // namespace vant
