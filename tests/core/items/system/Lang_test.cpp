#include "core/items/system/Lang.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/items/list/StatusCodes.h"
#include "core/items/settings/AppPaths.h"
#include "core/items/system/LangTexts.h"
#include "core/items/text/DateFormat.h"
#include "platform/FileOps.h"
#include "support/Catalogues.h"
#include "support/TempDir.h"

namespace vant {
namespace {

using test::CompileCatalogue;
using test::PoText;

class LangTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProgramFolderForTesting(program_.Path());
    TLang::ResetForTesting();
    LoadDefaultStatusTexts();
    ResetTagDateNames();
  }
  void TearDown() override {
    TLang::ResetForTesting();
    LoadDefaultStatusTexts();
    ResetTagDateNames();
  }
  std::string Lang(std::string_view name) const { return program_ / ("Lang/" + std::string(name)); }

  void WriteCatalogues() {
    CompileCatalogue(PoText("txtfolder|Folder|Ordner\n"), Lang("de.mo"));
    CompileCatalogue(PoText("txtfolder|Folder|Pasta\n"
                            "err_102|is not supported in filenames|não é suportado em nomes de arquivos\n"
                            "err_116|Invalid tag|Etiqueta inválida\n"
                            "month_03_long|March|março\n"),
                     Lang("pt_BR.mo"));
    test::WriteFile(Lang("xx.mo"), "this is not a catalogue");
  }

  test::TempDir program_;
  TLangServices services_;
  TEngineServicesScope scope_{services_};
};

TEST_F(LangTest, ListsLanguagesWhoseCatalogueExistsByName) {
  WriteCatalogues();
  // Listed once although found twice; a code the table lacks ("sys") never shows.
  CompileCatalogue(PoText("txtfolder|Folder|Ordner\n"), Lang("more/DE.mo"));
  CompileCatalogue(PoText(""), Lang("sys/sys.mo"));
  std::vector<TLanguage> expected = {{"de", "German"}, {"pt-br", "Portuguese (Brazil)"}};
  EXPECT_EQ(TLang::GetLanguages(), expected);
  // The cached list is made once.
  EXPECT_EQ(TLang::Languages(), expected);
  CompileCatalogue(PoText(""), Lang("fr.mo"));
  EXPECT_EQ(TLang::Languages(), expected);
  EXPECT_EQ(TLang::GetLanguages().size(), 3u);
}

// A catalogue that did not load was offered all the same, and choosing it left every
// text English without a word.
TEST_F(LangTest, OnlyCataloguesThatLoadAreOffered) {
  CompileCatalogue(PoText("txtfolder|Folder|Ordner\n"), Lang("de.mo"));
  test::WriteFile(Lang("fr.mo"), "not a catalogue at all");
  test::WriteFile(Lang("it.mo"), "");
  EXPECT_EQ(TLang::GetLanguages(), (std::vector<TLanguage>{{"de", "German"}}));
}

TEST_F(LangTest, NoCatalogueFolderGivesNoLanguages) { EXPECT_TRUE(TLang::GetLanguages().empty()); }

TEST_F(LangTest, SetLanguageFindsCatalogueWhateverTheLetterCase) {
  WriteCatalogues();
  TLang::SetLanguage("pt-br");
  EXPECT_EQ(TLang::CurrentLanguage(), "pt-br");
  EXPECT_EQ(TLang::Text("txtfolder"), "Pasta");
  // Texts the catalogue does not translate keep their English default.
  EXPECT_EQ(TLang::Text("txtnone"), "None");
  EXPECT_EQ(TLang::Translate("txtnone", "Nothing"), "Nothing");
  // The engine's own texts follow: status texts and the date tags' names.
  EXPECT_EQ(GetStatusText(116), "Etiqueta inválida");
  EXPECT_EQ(GetStatusText(100), "OK");
  EXPECT_EQ(GetStatusText(103), "");
  EXPECT_EQ(GetStatusText(102), "<>:\"/\\|*? não é suportado em nomes de arquivos");
  EXPECT_EQ(TagMonthName(3, true), "março");
  EXPECT_EQ(TagMonthName(4, true), "April");
  // Through the installed services, as the engine asks.
  EXPECT_EQ(EngineServices().Translate("txtfolder", "Folder"), "Pasta");
  EXPECT_EQ(EngineServices().FolderTypeName(), "Pasta");
}

TEST_F(LangTest, CodeWithoutSoundCatalogueKeepsTheTextsButBecomesCurrent) {
  WriteCatalogues();
  // A truncated catalogue counts as none.
  std::string de = test::ReadFile(Lang("de.mo"));
  test::WriteFile(Lang("de.mo"), de.substr(0, de.size() - 5));
  TLang::SetLanguage("pt-br");
  for (const char* code : {"de", "xx", "fr"}) {
    TLang::SetLanguage(code);
    EXPECT_EQ(TLang::CurrentLanguage(), code);
    EXPECT_EQ(TLang::Text("txtfolder"), "Pasta") << code;
    EXPECT_EQ(GetStatusText(116), "Etiqueta inválida") << code;
  }
}

TEST_F(LangTest, EnglishShipsAsAnEmptyCatalogue) {
  CompileCatalogue(test::ReadFile(VANT_SOURCE_DIR "/lang/en.po"), Lang("en.mo"));
  EXPECT_EQ(TLang::GetLanguages(), (std::vector<TLanguage>{{"en", "English"}}));
  TLang::SetLanguage("en");
  EXPECT_EQ(TLang::Text("txtfolder"), "Folder");
  EXPECT_EQ(GetStatusText(102), "<>:\"/\\|*? is not supported in filenames");
}

TEST_F(LangTest, ACatalogueThatCannotBeUsedIsReportedAndTheTextsStayEnglish) {
  // Not a catalogue at all: the program starts in English and says why.
  test::WriteFile(Lang("de.mo"), std::string(64, 'x'));
  EXPECT_EQ(TLang::SetLanguage("de"),
            "The language catalogue " + Lang("de.mo") + " cannot be used: it is not a language catalogue.");
  EXPECT_EQ(TLang::Text("txtfolder"), "Folder");
  // No catalogue of the code at all is nothing to report.
  EXPECT_EQ(TLang::SetLanguage("fr"), "");
}

TEST_F(LangTest, IsEnglish) {
  EXPECT_TRUE(TLang::IsEnglish());
  struct {
    const char* code;
    bool english;
  } cases[] = {{"en", true}, {"en-us", false}, {"", true}, {"EN", false}, {"de", false}};
  for (const auto& c : cases) {
    TLang::SetLanguage(c.code);
    EXPECT_EQ(TLang::IsEnglish(), c.english) << c.code;
  }
}

TEST_F(LangTest, CatalogueWithoutContextsTranslatesByEnglishText) {
  CompileCatalogue(PoText("|Folder|Dossier\n"), Lang("fr.mo"));
  TLang::SetLanguage("fr");
  EXPECT_EQ(TLang::Text("txtfolder"), "Dossier");
}

TEST_F(LangTest, LanguageTable) {
  auto table = TLang::GetLanguageTable();
  EXPECT_EQ(table.size(), 284u);
  EXPECT_EQ(table["pt-br"], "Portuguese (Brazil)");
  EXPECT_EQ(table["om"], "(Afan)/Oromoor/Oriya");
  EXPECT_EQ(table["zu"], "Zulu");
  EXPECT_EQ(table.count("xx"), 0u);
}

// The one table of texts: sorted (looked up by binary search), each identifier once,
// and the engine modules that keep their own English captions agree with it.
TEST(LangTexts, TableIsCompleteSortedAndAgreesWithTheEngine) {
  auto texts = LangTexts();
  // Six of them the whole captions of the mode buttons, two the texts of the waits for
  // the place-name service and the update check.
  EXPECT_EQ(texts.size(), 308u);
  for (size_t i = 1; i < texts.size(); ++i)
    EXPECT_LT(std::string_view(texts[i - 1].Identifier), std::string_view(texts[i].Identifier));
  for (const auto& t : texts) EXPECT_STREQ(LangDefault(t.Identifier), t.English);
  EXPECT_EQ(LangDefault("no_such_text"), nullptr);
  EXPECT_EQ(TLang::Text("no_such_text"), "no_such_text");
  EXPECT_EQ(BatchModeCaption(TBatchMode::Rename), LangDefault("txtbatchmoderename"));
  EXPECT_EQ(BatchModeCaption(TBatchMode::Move), LangDefault("txtbatchmodemove"));
  EXPECT_EQ(BatchModeCaption(TBatchMode::Copy), LangDefault("txtbatchmodecopy"));
}

TEST(FormatLangText, FillsPlaceholdersInOrderAndNothingElse) {
  struct {
    const char* text;
    std::initializer_list<std::string_view> args;
    const char* expected;
  } cases[] = {
      {"Settings from version %s has been found.", {"3.94"}, "Settings from version 3.94 has been found."},
      {"Too many columns: %d. Maximum is %d", {"3000", "2048"}, "Too many columns: 3000. Maximum is 2048"},
      {"100%% done, %s", {"ok"}, "100% done, ok"},
      // A translation with more placeholders than values, or other printf directives,
      // is shown as text, never read as a format.
      {"%s %s %n %x %", {"a"}, "a  %n %x %"},
      {"no placeholder", {"unused"}, "no placeholder"},
      {"%s", {"%d %s"}, "%d %s"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLangText(c.text, c.args), c.expected) << c.text;
}

}  // namespace
}  // namespace vant
