// NamesInEveryAlphabet: names in accented Latin, German, Greek, full-width and
// Arabic-Indic letters and digits, and what expressions and case changes make of them.
// The vantc end-to-end test and the desktop program's run test both hold the programs to
// these names; plain data and nlohmann, no test framework.
//
// Expressions are compared with Perl's rename (the Debian package "rename",
// File::Rename 2.01 on perl 5.36). Its names were recorded, row by row, with
//   rename -n -u utf8 -e 'use utf8; <Perl>' <the names>
// -u utf8 decodes the names into characters and "use utf8" the code, so that \w, \d
// and case work on characters, not on bytes. A filter row runs on "./<name>" (so "/"
// stands before the name as it does in a path) and renames the names it keeps. Replace
// and Remove pattern work on the whole name with its extension, as Perl's s/// does.
// Where this program writes another name on purpose, `Ours` holds it and `Why` says
// why; NamesInEveryAlphabet_test runs Perl again when rename is installed.
//
// Case changes are compared with Python 3.11's str.lower, str.upper and str.swapcase
// (Unicode 14), recorded the same way: the method's part of the name through the
// Python method, the rest kept.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace vant::test {

inline constexpr size_t kAlphabetNameCount = 10;

inline const std::array<std::string, kAlphabetNameCount>& AlphabetNames() {
  static const std::array<std::string, kAlphabetNameCount> names = {
      "élan9.txt",       "été été.txt", "résumé-final.txt",       "naïve über.txt", "STRASSE straße.txt",
      "ΣΟΦΟΣ ΛΟΓΟΣ.txt", "ÉCOLE.txt",   "ＡＢＣ１２３ｄｅｆ.txt", "photo ٣٤.txt",   "ﬁnal İstanbul.txt"};
  return names;
}

// Names this program writes where the other program writes another: the index of the
// name in AlphabetNames and this program's name.
using TOurNames = std::vector<std::pair<size_t, std::string>>;

enum class TAlphabetKind { Replace, RemovePattern, Filter };

struct TAlphabetRow {
  std::string Label;
  TAlphabetKind Kind;
  std::string Expression;  // Replace's search text, Remove pattern's pattern, vantc -r
  std::string With;        // Replace's replacement
  bool CaseSensitive;
  int Occurrence;  // Replace: 0 every match, n the n-th
  std::string Perl;
  // Per name of AlphabetNames: Perl's new name; for a filter the name when it is kept,
  // "" when it is dropped.
  std::array<std::string, kAlphabetNameCount> PerlNames;
  TOurNames Ours;
  std::string Why;
};

inline const std::vector<TAlphabetRow>& AlphabetRows() {
  static const std::vector<TAlphabetRow> rows = {
      // clang-format off
      {"NonDigits", TAlphabetKind::Replace, "\\D", "#", true, 0, "s/\\D/#/g",
       {"####9####", "###########", "################", "##############", "##################",
        "###############", "#########", "###１２３#######", "######٣٤####", "#################"},
       {}, ""},
      {"SecondNonDigit", TAlphabetKind::Replace, "\\D", "#", true, 2, "my $n = 0; s/\\D/++$n == 2 ? \"#\" : $&/ge",
       {"é#an9.txt", "é#é été.txt", "r#sumé-final.txt", "n#ïve über.txt", "S#RASSE straße.txt",
        "Σ#ΦΟΣ ΛΟΓΟΣ.txt", "É#OLE.txt", "Ａ#Ｃ１２３ｄｅｆ.txt", "p#oto ٣٤.txt", "ﬁ#al İstanbul.txt"},
       {}, ""},
      {"NonWordCharacters", TAlphabetKind::Replace, "\\W", "_", true, 0, "s/\\W/_/g",
       {"élan9_txt", "été_été_txt", "résumé_final_txt", "naïve_über_txt", "STRASSE_straße_txt",
        "ΣΟΦΟΣ_ΛΟΓΟΣ_txt", "ÉCOLE_txt", "ＡＢＣ１２３ｄｅｆ_txt", "photo_٣٤_txt", "ﬁnal_İstanbul_txt"},
       {}, ""},
      {"NonSpaceRuns", TAlphabetKind::Replace, "\\S+", "[$0]", true, 0, "s/\\S+/[$&]/g",
       {"[élan9.txt]", "[été] [été.txt]", "[résumé-final.txt]", "[naïve] [über.txt]", "[STRASSE] [straße.txt]",
        "[ΣΟΦΟΣ] [ΛΟΓΟΣ.txt]", "[ÉCOLE.txt]", "[ＡＢＣ１２３ｄｅｆ.txt]", "[photo] [٣٤.txt]", "[ﬁnal] [İstanbul.txt]"},
       {}, ""},
      {"CapitaliseEachWord", TAlphabetKind::Replace, "(\\w)(\\w*)", "\\u$1$2", true, 0, "s/(\\w)(\\w*)/\\u$1$2/g",
       {"Élan9.Txt", "Été Été.Txt", "Résumé-Final.Txt", "Naïve Über.Txt", "STRASSE Straße.Txt",
        "ΣΟΦΟΣ ΛΟΓΟΣ.Txt", "ÉCOLE.Txt", "ＡＢＣ１２３ｄｅｆ.Txt", "Photo ٣٤.Txt", "Final İstanbul.Txt"},
       {{9, "ﬁnal İstanbul.Txt"}},
       "\"ﬁ\" keeps its form: a ligature never becomes two letters (Perl writes \"Fi\")"},
      {"CapitaliseRestLower", TAlphabetKind::Replace, "(\\w)(\\w*)", "\\u$1\\L$2", true, 0, "s/(\\w)(\\w*)/\\u$1\\L$2/g",
       {"Élan9.Txt", "Été Été.Txt", "Résumé-Final.Txt", "Naïve Über.Txt", "Strasse Straße.Txt",
        "Σοφοσ Λογοσ.Txt", "École.Txt", "Ａｂｃ１２３ｄｅｆ.Txt", "Photo ٣٤.Txt", "Final İstanbul.Txt"},
       {{5, "Σοφος Λογος.Txt"}, {9, "ﬁnal İstanbul.Txt"}},
       "A capital sigma that ends a word lowers to \"ς\" (Perl's lc writes \"σ\" everywhere); \"ﬁ\" keeps its form (Perl writes \"Fi\")"},
      {"UpperCaseWords", TAlphabetKind::Replace, "\\w+", "\\U$0", true, 0, "s/\\w+/\\U$&/g",
       {"ÉLAN9.TXT", "ÉTÉ ÉTÉ.TXT", "RÉSUMÉ-FINAL.TXT", "NAÏVE ÜBER.TXT", "STRASSE STRASSE.TXT",
        "ΣΟΦΟΣ ΛΟΓΟΣ.TXT", "ÉCOLE.TXT", "ＡＢＣ１２３ＤＥＦ.TXT", "PHOTO ٣٤.TXT", "FINAL İSTANBUL.TXT"},
       {{4, "STRASSE STRAßE.TXT"}, {9, "ﬁNAL İSTANBUL.TXT"}},
       "\"ß\" and \"ﬁ\" keep their form in upper case: no letter of a name becomes two (Perl writes \"SS\", \"FI\")"},
      {"WordBoundaries", TAlphabetKind::Replace, "\\b", "_", true, 0, "s/\\b/_/g",
       {"_élan9_._txt_", "_été_ _été_._txt_", "_résumé_-_final_._txt_", "_naïve_ _über_._txt_", "_STRASSE_ _straße_._txt_",
        "_ΣΟΦΟΣ_ _ΛΟΓΟΣ_._txt_", "_ÉCOLE_._txt_", "_ＡＢＣ１２３ｄｅｆ_._txt_", "_photo_ _٣٤_._txt_", "_ﬁnal_ _İstanbul_._txt_"},
       {}, ""},
      {"LettersOfEveryAlphabet", TAlphabetKind::Replace, "[[:alpha:]]+", "($0)", true, 0, "s/[[:alpha:]]+/($&)/g",
       {"(élan)9.(txt)", "(été) (été).(txt)", "(résumé)-(final).(txt)", "(naïve) (über).(txt)", "(STRASSE) (straße).(txt)",
        "(ΣΟΦΟΣ) (ΛΟΓΟΣ).(txt)", "(ÉCOLE).(txt)", "(ＡＢＣ)１２３(ｄｅｆ).(txt)", "(photo) ٣٤.(txt)", "(ﬁnal) (İstanbul).(txt)"},
       {}, ""},
      {"DigitsOfEveryScript", TAlphabetKind::Replace, "\\d+", "#", true, 0, "s/\\d+/#/g",
       {"élan#.txt", "été été.txt", "résumé-final.txt", "naïve über.txt", "STRASSE straße.txt",
        "ΣΟΦΟΣ ΛΟΓΟΣ.txt", "ÉCOLE.txt", "ＡＢＣ#ｄｅｆ.txt", "photo #.txt", "ﬁnal İstanbul.txt"},
       {}, ""},
      {"AccentIgnoringCase", TAlphabetKind::Replace, "é", "e", false, 0, "s/é/e/gi",
       {"elan9.txt", "ete ete.txt", "resume-final.txt", "naïve über.txt", "STRASSE straße.txt",
        "ΣΟΦΟΣ ΛΟΓΟΣ.txt", "eCOLE.txt", "ＡＢＣ１２３ｄｅｆ.txt", "photo ٣٤.txt", "ﬁnal İstanbul.txt"},
       {}, ""},
      {"SigmaIgnoringCase", TAlphabetKind::Replace, "σ", "s", false, 0, "s/σ/s/gi",
       {"élan9.txt", "été été.txt", "résumé-final.txt", "naïve über.txt", "STRASSE straße.txt",
        "sΟΦΟs ΛΟΓΟs.txt", "ÉCOLE.txt", "ＡＢＣ１２３ｄｅｆ.txt", "photo ٣٤.txt", "ﬁnal İstanbul.txt"},
       {}, ""},
      {"FullWidthIgnoringCase", TAlphabetKind::Replace, "ａｂｃ", "x", false, 0, "s/ａｂｃ/x/gi",
       {"élan9.txt", "été été.txt", "résumé-final.txt", "naïve über.txt", "STRASSE straße.txt",
        "ΣΟΦΟΣ ΛΟΓΟΣ.txt", "ÉCOLE.txt", "x１２３ｄｅｆ.txt", "photo ٣٤.txt", "ﬁnal İstanbul.txt"},
       {}, ""},
      {"LookBehind", TAlphabetKind::Replace, "(?<=é)t", "T", true, 0, "s/(?<=é)t/T/g",
       {"élan9.txt", "éTé éTé.txt", "résumé-final.txt", "naïve über.txt", "STRASSE straße.txt",
        "ΣΟΦΟΣ ΛΟΓΟΣ.txt", "ÉCOLE.txt", "ＡＢＣ１２３ｄｅｆ.txt", "photo ٣٤.txt", "ﬁnal İstanbul.txt"},
       {}, ""},
      {"NegativeLookBehind", TAlphabetKind::Replace, "(?<!\\w)\\w", "\\u$0", true, 0, "s/(?<!\\w)\\w/\\u$&/g",
       {"Élan9.Txt", "Été Été.Txt", "Résumé-Final.Txt", "Naïve Über.Txt", "STRASSE Straße.Txt",
        "ΣΟΦΟΣ ΛΟΓΟΣ.Txt", "ÉCOLE.Txt", "ＡＢＣ１２３ｄｅｆ.Txt", "Photo ٣٤.Txt", "Final İstanbul.Txt"},
       {{9, "ﬁnal İstanbul.Txt"}},
       "\"ﬁ\" keeps its form: a ligature never becomes two letters (Perl writes \"Fi\")"},
      {"NamedGroups", TAlphabetKind::Replace, "(?<first>\\w+) (?<second>\\w+)", "$2 $1", true, 0, "s/(?<first>\\w+) (?<second>\\w+)/$2 $1/g",
       {"élan9.txt", "été été.txt", "résumé-final.txt", "über naïve.txt", "straße STRASSE.txt",
        "ΛΟΓΟΣ ΣΟΦΟΣ.txt", "ÉCOLE.txt", "ＡＢＣ１２３ｄｅｆ.txt", "٣٤ photo.txt", "İstanbul ﬁnal.txt"},
       {}, ""},
      {"ReferenceByName", TAlphabetKind::Replace, "(?<letter>\\w)\\k<letter>", "$1", true, 0, "s/(?<letter>\\w)\\k<letter>/$1/g",
       {"élan9.txt", "été été.txt", "résumé-final.txt", "naïve über.txt", "STRASE straße.txt",
        "ΣΟΦΟΣ ΛΟΓΟΣ.txt", "ÉCOLE.txt", "ＡＢＣ１２３ｄｅｆ.txt", "photo ٣٤.txt", "ﬁnal İstanbul.txt"},
       {}, ""},
      {"EmptyMatchesAdvanceByCharacter", TAlphabetKind::Replace, "x*", "-", true, 0, "s/x*/-/g",
       {"-é-l-a-n-9-.-t--t-", "-é-t-é- -é-t-é-.-t--t-", "-r-é-s-u-m-é---f-i-n-a-l-.-t--t-", "-n-a-ï-v-e- -ü-b-e-r-.-t--t-", "-S-T-R-A-S-S-E- -s-t-r-a-ß-e-.-t--t-",
        "-Σ-Ο-Φ-Ο-Σ- -Λ-Ο-Γ-Ο-Σ-.-t--t-", "-É-C-O-L-E-.-t--t-", "-Ａ-Ｂ-Ｃ-１-２-３-ｄ-ｅ-ｆ-.-t--t-", "-p-h-o-t-o- -٣-٤-.-t--t-", "-ﬁ-n-a-l- -İ-s-t-a-n-b-u-l-.-t--t-"},
       {}, ""},
      {"SecondWord", TAlphabetKind::Replace, "\\w+", "X", true, 2, "my $n = 0; s/\\w+/++$n == 2 ? \"X\" : $&/ge",
       {"élan9.X", "été X.txt", "résumé-X.txt", "naïve X.txt", "STRASSE X.txt",
        "ΣΟΦΟΣ X.txt", "ÉCOLE.X", "ＡＢＣ１２３ｄｅｆ.X", "photo X.txt", "ﬁnal X.txt"},
       {}, ""},
      {"RemoveNonWordCharacters", TAlphabetKind::RemovePattern, "\\W", "", true, 0, "s/\\W//g",
       {"élan9txt", "étéététxt", "résuméfinaltxt", "naïveübertxt", "STRASSEstraßetxt",
        "ΣΟΦΟΣΛΟΓΟΣtxt", "ÉCOLEtxt", "ＡＢＣ１２３ｄｅｆtxt", "photo٣٤txt", "ﬁnalİstanbultxt"},
       {}, ""},
      {"RemoveDigits", TAlphabetKind::RemovePattern, "\\d", "", true, 0, "s/\\d//g",
       {"élan.txt", "été été.txt", "résumé-final.txt", "naïve über.txt", "STRASSE straße.txt",
        "ΣΟΦΟΣ ΛΟΓΟΣ.txt", "ÉCOLE.txt", "ＡＢＣｄｅｆ.txt", "photo .txt", "ﬁnal İstanbul.txt"},
       {}, ""},
      {"RemoveNonLetters", TAlphabetKind::RemovePattern, "[^[:alpha:].]", "", true, 0, "s/[^[:alpha:].]//g",
       {"élan.txt", "étéété.txt", "résuméfinal.txt", "naïveüber.txt", "STRASSEstraße.txt",
        "ΣΟΦΟΣΛΟΓΟΣ.txt", "ÉCOLE.txt", "ＡＢＣｄｅｆ.txt", "photo.txt", "ﬁnalİstanbul.txt"},
       {}, ""},
      {"RemoveAllButFirstLetters", TAlphabetKind::RemovePattern, "(?<=\\w)\\w", "", true, 0, "s/(?<=\\w)\\w//g",
       {"é.t", "é é.t", "r-f.t", "n ü.t", "S s.t",
        "Σ Λ.t", "É.t", "Ａ.t", "p ٣.t", "ﬁ İ.t"},
       {}, ""},
      {"RemoveSigmaIgnoringCase", TAlphabetKind::RemovePattern, "ς", "", false, 0, "s/ς//gi",
       {"élan9.txt", "été été.txt", "résumé-final.txt", "naïve über.txt", "STRASSE straße.txt",
        "ΟΦΟ ΛΟΓΟ.txt", "ÉCOLE.txt", "ＡＢＣ１２３ｄｅｆ.txt", "photo ٣٤.txt", "ﬁnal İstanbul.txt"},
       {}, ""},
      {"FilterNoDigits", TAlphabetKind::Filter, "/\\D+\\.txt$", "", true, 0, "$_ .= \"|kept\" if m{/\\D+\\.txt$}",
       {"", "été été.txt", "résumé-final.txt", "naïve über.txt", "STRASSE straße.txt",
        "ΣΟΦΟΣ ΛΟΓΟΣ.txt", "ÉCOLE.txt", "", "", "ﬁnal İstanbul.txt"},
       {}, ""},
      {"FilterOneWord", TAlphabetKind::Filter, "/\\w+\\.txt$", "", true, 0, "$_ .= \"|kept\" if m{/\\w+\\.txt$}",
       {"élan9.txt", "", "", "", "",
        "", "ÉCOLE.txt", "ＡＢＣ１２３ｄｅｆ.txt", "", ""},
       {}, ""},
      {"FilterTwoWords", TAlphabetKind::Filter, "/[[:alpha:]]+ [[:alpha:]]+\\.txt$", "", true, 0, "$_ .= \"|kept\" if m{/[[:alpha:]]+ [[:alpha:]]+\\.txt$}",
       {"", "été été.txt", "", "naïve über.txt", "STRASSE straße.txt",
        "ΣΟΦΟΣ ΛΟΓΟΣ.txt", "", "", "", "ﬁnal İstanbul.txt"},
       {}, ""},
      {"FilterNoSpace", TAlphabetKind::Filter, "/\\S+\\.txt$", "", true, 0, "$_ .= \"|kept\" if m{/\\S+\\.txt$}",
       {"élan9.txt", "", "résumé-final.txt", "", "",
        "", "ÉCOLE.txt", "ＡＢＣ１２３ｄｅｆ.txt", "", ""},
       {}, ""},
      {"FilterFiveLetterWord", TAlphabetKind::Filter, "/\\b\\w{5}\\b", "", true, 0, "$_ .= \"|kept\" if m{/\\b\\w{5}\\b}",
       {"élan9.txt", "", "", "naïve über.txt", "",
        "ΣΟΦΟΣ ΛΟΓΟΣ.txt", "ÉCOLE.txt", "", "photo ٣٤.txt", ""},
       {}, ""},
      // clang-format on
  };
  return rows;
}

// New case with its location "all" against Python's string methods.
struct TCaseRow {
  std::string Label;
  std::string Type;     // "newcasetype"
  std::string ApplyTo;  // "applyto"
  std::string Python;
  std::array<std::string, kAlphabetNameCount> PythonNames;
  TOurNames Ours;
  std::string Why;
};

inline const std::vector<TCaseRow>& CaseRows() {
  static const std::vector<TCaseRow> rows = {
      // clang-format off
      {"Lower", "lower", "name", "str.lower",
       {"élan9.txt", "été été.txt", "résumé-final.txt", "naïve über.txt", "strasse straße.txt",
        "σοφος λογος.txt", "école.txt", "ａｂｃ１２３ｄｅｆ.txt", "photo ٣٤.txt", "ﬁnal i̇stanbul.txt"},
       {{9, "ﬁnal istanbul.txt"}},
       "\"İ\" lowers to \"i\", one letter for one (Python adds a combining dot above)"},
      {"Upper", "upper", "name", "str.upper",
       {"ÉLAN9.txt", "ÉTÉ ÉTÉ.txt", "RÉSUMÉ-FINAL.txt", "NAÏVE ÜBER.txt", "STRASSE STRASSE.txt",
        "ΣΟΦΟΣ ΛΟΓΟΣ.txt", "ÉCOLE.txt", "ＡＢＣ１２３ＤＥＦ.txt", "PHOTO ٣٤.txt", "FINAL İSTANBUL.txt"},
       {{4, "STRASSE STRAßE.txt"}, {9, "ﬁNAL İSTANBUL.txt"}},
       "\"ß\" and \"ﬁ\" keep their form: no letter of a name becomes two (Python writes \"SS\", \"FI\")"},
      {"Inverse", "inverse", "name", "str.swapcase",
       {"ÉLAN9.txt", "ÉTÉ ÉTÉ.txt", "RÉSUMÉ-FINAL.txt", "NAÏVE ÜBER.txt", "strasse STRASSE.txt",
        "σοφος λογος.txt", "école.txt", "ａｂｃ１２３ＤＥＦ.txt", "PHOTO ٣٤.txt", "FINAL i̇STANBUL.txt"},
       {{4, "strasse STRAßE.txt"}, {9, "ﬁNAL iSTANBUL.txt"}},
       "\"ß\" and \"ﬁ\" keep their form, \"İ\" becomes \"i\": one letter for one (Python writes \"SS\", \"FI\", \"i\" with a dot above)"},
      {"LowerWholeName", "lower", "nameandextension", "str.lower",
       {"élan9.txt", "été été.txt", "résumé-final.txt", "naïve über.txt", "strasse straße.txt",
        "σοφος λογοσ.txt", "école.txt", "ａｂｃ１２３ｄｅｆ.txt", "photo ٣٤.txt", "ﬁnal i̇stanbul.txt"},
       {{5, "σοφος λογος.txt"}, {9, "ﬁnal istanbul.txt"}},
       "In a name \".\" ends a word, so the sigma before the extension is final (Python reads \".\" as inside a word, as Unicode's rule does); \"İ\" lowers to \"i\""},
      // clang-format on
  };
  return rows;
}

inline void PrintTo(const TAlphabetRow& row, std::ostream* os) { *os << row.Label << " " << row.Perl; }
inline void PrintTo(const TCaseRow& row, std::ostream* os) { *os << row.Label << " " << row.Python; }

// The name this program gives name `index`: Perl's (or Python's) unless `ours` says
// otherwise.
inline std::string OurName(const std::array<std::string, kAlphabetNameCount>& theirs, const TOurNames& ours,
                           size_t index) {
  for (const auto& [at, name] : ours)
    if (at == index) return name;
  return theirs[index];
}

// The method list of one row: its method over the whole name with its extension,
// renaming in place (a filter row holds no method).
inline std::string AlphabetMethodList(const TAlphabetRow& row) {
  nlohmann::ordered_json list = {{"batchmode", "rename"}, {"namecollision.rule", "fail"}};
  nlohmann::ordered_json methods = nlohmann::ordered_json::array();
  if (row.Kind == TAlphabetKind::Replace) {
    methods.push_back({{"methodname", "replace"},
                       {"active", true},
                       {"replace", row.Expression},
                       {"replacewith", row.With},
                       {"casesensitive", row.CaseSensitive},
                       {"regularexpressions", true},
                       {"applyto", "nameandextension"},
                       {"occurrence", row.Occurrence}});
  } else if (row.Kind == TAlphabetKind::RemovePattern) {
    methods.push_back({{"methodname", "removepattern"},
                       {"active", true},
                       {"pattern", row.Expression},
                       {"casesensitive", row.CaseSensitive},
                       {"regularexpressions", true},
                       {"applyto", "nameandextension"}});
  }
  list["methods"] = methods;
  return list.dump(2);
}

inline std::string CaseMethodList(const TCaseRow& row) {
  nlohmann::ordered_json list = {{"batchmode", "rename"}, {"namecollision.rule", "fail"}};
  list["methods"] = nlohmann::ordered_json::array({{{"methodname", "newcase"},
                                                    {"active", true},
                                                    {"newcasetype", row.Type},
                                                    {"newcaselocation", "all"},
                                                    {"applyto", row.ApplyTo}}});
  return list.dump(2);
}

}  // namespace vant::test
