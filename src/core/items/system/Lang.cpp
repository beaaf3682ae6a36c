/*
 * Finds the gettext catalogues on disk, loads one of them and answers text look-ups from it. The
 * loaded catalogue, the current code and the cached language list live in one process-wide state
 * object that the TLang methods read or change. SetLanguage and GetLanguages both go through
 * FindCatalogues, so the list and the loading agree on which file stands for a code. A look-up
 * runs from Text or the engine services to Translate, which asks the catalogue and falls back to
 * the English text it was given. Texts that other units keep in tables of their own do not follow
 * a switch by themselves, so SetLanguage refills them after the new catalogue is in place.
 */
#include "core/items/system/Lang.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "core/items/list/StatusCodes.h"
#include "core/items/settings/AppPaths.h"
#include "core/items/system/LangTexts.h"
#include "core/items/text/DateFormat.h"
#include "platform/FolderWalk.h"
#include "platform/MoCatalog.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

namespace vant {

namespace {

// One row of the built-in language table. Codes are lower case with "-" before the region, the
// same form CodeOfFile produces, because LanguageName compares them byte for byte.
struct TLanguageName {
  const char* Code;
  const char* Name;
};

// Sorted by code. Regional variants are the language's name with the country in
// parentheses.
constexpr TLanguageName kLanguageTable[] = {
    {"aa", "Afar"}, {"ab", "Abkhazian"}, {"ae", "Avestan"}, {"af", "Afrikaans"}, {"ak", "Akan"},
    {"am", "Amharic"}, {"an", "Aragonese"}, {"ar", "Arabic"}, {"ar-ae", "Arabic (U.A.E.)"},
    {"ar-bh", "Arabic (Bahrain)"}, {"ar-dz", "Arabic (Algeria)"}, {"ar-eg", "Arabic (Egypt)"},
    {"ar-iq", "Arabic (Iraq)"}, {"ar-jo", "Arabic (Jordan)"}, {"ar-kw", "Arabic (Kuwait)"},
    {"ar-lb", "Arabic (Lebanon)"}, {"ar-ly", "Arabic (Libya)"}, {"ar-ma", "Arabic (Morocco)"},
    {"ar-om", "Arabic (Oman)"}, {"ar-qa", "Arabic (Qatar)"}, {"ar-sa", "Arabic (Saudi Arabia)"},
    {"ar-sy", "Arabic (Syria)"}, {"ar-tn", "Arabic (Tunisia)"}, {"ar-ye", "Arabic (Yemen)"},
    {"as", "Assamese"}, {"av", "Avaric"}, {"ay", "Aymara"}, {"az", "Azeri"}, {"ba", "Bashkir"},
    {"be", "Belarusian"}, {"bg", "Bulgarian"}, {"bh", "Bihari"}, {"bi", "Bislama"},
    {"bm", "Bambara"}, {"bn", "Bengali"}, {"bo", "Tibetan"}, {"br", "Breton"}, {"bs", "Bosnian"},
    {"ca", "Catalan"}, {"ce", "Chechen"}, {"ch", "Chamorro"}, {"co", "Corsican"}, {"cr", "Cree"},
    {"cs", "Czech"}, {"cu", "Church Slavonic"}, {"cv", "Chuvash"}, {"cy", "Welsh"},
    {"da", "Danish"}, {"de", "German"}, {"de-at", "German (Austria)"},
    {"de-ch", "German (Switzerland)"}, {"de-de", "German (Germany)"},
    {"de-li", "German (Liechtenstein)"}, {"de-lu", "German (Luxembourg)"}, {"div", "Divehi"},
    {"dv", "Divehi"}, {"dz", "Bhutani"}, {"ee", "Ewe"}, {"el", "Greek"}, {"en", "English"},
    {"en-au", "English (Australia)"}, {"en-bz", "English (Belize)"}, {"en-ca", "English (Canada)"},
    {"en-cb", "English (Caribbean)"}, {"en-gb", "English (United Kingdom)"},
    {"en-ie", "English (Ireland)"}, {"en-jm", "English (Jamaica)"},
    {"en-nz", "English (New Zealand)"}, {"en-ph", "English (Philippines)"},
    {"en-tt", "English (Trinidad and Tobago)"}, {"en-us", "English (United States)"},
    {"en-za", "English (South Africa)"}, {"en-zw", "English (Zimbabwe)"}, {"eo", "Esperanto"},
    {"es", "Spanish"}, {"es-ar", "Spanish (Argentina)"}, {"es-bo", "Spanish (Bolivia)"},
    {"es-cl", "Spanish (Chile)"}, {"es-co", "Spanish (Colombia)"},
    {"es-cr", "Spanish (Costa Rica)"}, {"es-do", "Spanish (Dominican Republic)"},
    {"es-ec", "Spanish (Ecuador)"}, {"es-es", "Spanish (Spain)"}, {"es-gt", "Spanish (Guatemala)"},
    {"es-hn", "Spanish (Honduras)"}, {"es-mx", "Spanish (Mexico)"},
    {"es-ni", "Spanish (Nicaragua)"}, {"es-pa", "Spanish (Panama)"}, {"es-pe", "Spanish (Peru)"},
    {"es-pr", "Spanish (Puerto Rico)"}, {"es-py", "Spanish (Paraguay)"},
    {"es-sv", "Spanish (El Salvador)"}, {"es-us", "Spanish (United States)"},
    {"es-uy", "Spanish (Uruguay)"}, {"es-ve", "Spanish (Venezuela)"}, {"et", "Estonian"},
    {"eu", "Basque"}, {"fa", "Farsi"}, {"ff", "Fulah"}, {"fi", "Finnish"}, {"fj", "Fiji"},
    {"fo", "Faroese"}, {"fr", "French"}, {"fr-be", "French (Belgium)"},
    {"fr-ca", "French (Canada)"}, {"fr-ch", "French (Switzerland)"}, {"fr-fr", "French (France)"},
    {"fr-lu", "French (Luxembourg)"}, {"fr-mc", "French (Monaco)"}, {"fy", "Frisian"},
    {"ga", "Irish"}, {"gd", "Gaelic"}, {"gl", "Galician"}, {"gn", "Guarani"}, {"gu", "Gujarati"},
    {"gv", "Manx"}, {"ha", "Hausa"}, {"he", "Hebrew"}, {"hi", "Hindi"}, {"ho", "Hiri Motu"},
    {"hr", "Croatian"}, {"hr-ba", "Croatian (Bosnia and Herzegovina)"},
    {"hr-hr", "Croatian (Croatia)"}, {"ht", "Haitian"}, {"hu", "Hungarian"}, {"hy", "Armenian"},
    {"hz", "Herero"}, {"ia", "Interlingua"}, {"id", "Indonesian"}, {"ie", "Interlingue"},
    {"ig", "Igbo"}, {"ii", "Sichuan Yi"}, {"ik", "Inupiak"}, {"in", "Indonesian"}, {"io", "Ido"},
    {"is", "Icelandic"}, {"it", "Italian"}, {"it-ch", "Italian (Switzerland)"},
    {"it-it", "Italian (Italy)"}, {"iu", "Inuktitut"}, {"iw", "Hebrew"}, {"ja", "Japanese"},
    {"ji", "Yiddish"}, {"jv", "Javanese"}, {"jw", "Javanese"}, {"ka", "Georgian"}, {"kg", "Kongo"},
    {"ki", "Kikuyu"}, {"kj", "Kuanyama"}, {"kk", "Kazakh"}, {"kl", "Greenlandic"},
    {"km", "Cambodian"}, {"kn", "Kannada"}, {"ko", "Korean"}, {"kok", "Konkani"}, {"kr", "Kanuri"},
    {"ks", "Kashmiri"}, {"ku", "Kurdish"}, {"kv", "Komi"}, {"kw", "Cornish"}, {"ky", "Kirghiz"},
    {"kz", "Kyrgyz"}, {"la", "Latin"}, {"lb", "Luxembourgish"}, {"lg", "Ganda"},
    {"li", "Limburgan"}, {"ln", "Lingala"}, {"lo", "Laothian"}, {"ls", "Slovenian"},
    {"lt", "Lithuanian"}, {"lu", "Luba-Katanga"}, {"lv", "Latvian"}, {"mg", "Malagasy"},
    {"mh", "Marshallese"}, {"mi", "Maori"}, {"mk", "FYRO Macedonian"}, {"ml", "Malayalam"},
    {"mn", "Mongolian"}, {"mo", "Moldavian"}, {"mr", "Marathi"}, {"ms", "Malay"},
    {"ms-bn", "Malay (Brunei Darussalam)"}, {"ms-my", "Malay (Malaysia)"}, {"mt", "Maltese"},
    {"my", "Burmese"}, {"na", "Nauru"}, {"nb", "Norwegian (Bokmal)"}, {"nd", "North Ndebele"},
    {"ne", "Nepali (India)"}, {"ng", "Ndonga"}, {"nl", "Dutch"}, {"nl-be", "Dutch (Belgium)"},
    {"nl-nl", "Dutch (Netherlands)"}, {"nn", "Norwegian (Nynorsk)"}, {"no", "Norwegian"},
    {"nr", "South Ndebele"}, {"ns", "Northern Sotho"}, {"nv", "Navajo"}, {"ny", "Chichewa"},
    {"oc", "Occitan"}, {"oj", "Ojibwa"}, {"om", "(Afan)/Oromoor/Oriya"}, {"or", "Oriya"},
    {"os", "Ossetian"}, {"pa", "Punjabi"}, {"pi", "Pali"}, {"pl", "Polish"},
    {"ps", "Pashto/Pushto"}, {"pt", "Portuguese"}, {"pt-br", "Portuguese (Brazil)"},
    {"pt-pt", "Portuguese (Portugal)"}, {"qu", "Quechua"}, {"qu-bo", "Quechua (Bolivia)"},
    {"qu-ec", "Quechua (Ecuador)"}, {"qu-pe", "Quechua (Peru)"}, {"rm", "Rhaeto-Romanic"},
    {"rn", "Kirundi"}, {"ro", "Romanian"}, {"ru", "Russian"}, {"rw", "Kinyarwanda"},
    {"sa", "Sanskrit"}, {"sb", "Sorbian"}, {"sc", "Sardinian"}, {"sd", "Sindhi"}, {"se", "Sami"},
    {"se-fi", "Sami (Finland)"}, {"se-no", "Sami (Norway)"}, {"se-se", "Sami (Sweden)"},
    {"sg", "Sangro"}, {"sh", "Serbo-Croatian"}, {"si", "Singhalese"}, {"sk", "Slovak"},
    {"sl", "Slovenian"}, {"sm", "Samoan"}, {"sn", "Shona"}, {"so", "Somali"}, {"sq", "Albanian"},
    {"sr", "Serbian"}, {"sr-ba", "Serbian (Bosnia and Herzegovina)"},
    {"sr-sp", "Serbian (Serbia and Montenegro)"}, {"ss", "Siswati"}, {"st", "Sesotho"},
    {"su", "Sundanese"}, {"sv", "Swedish"}, {"sv-fi", "Swedish (Finland)"},
    {"sv-se", "Swedish (Sweden)"}, {"sw", "Swahili"}, {"sx", "Sutu"}, {"syr", "Syriac"},
    {"ta", "Tamil"}, {"te", "Telugu"}, {"tg", "Tajik"}, {"th", "Thai"}, {"ti", "Tigrinya"},
    {"tk", "Turkmen"}, {"tl", "Tagalog"}, {"tn", "Tswana"}, {"to", "Tonga"}, {"tr", "Turkish"},
    {"ts", "Tsonga"}, {"tt", "Tatar"}, {"tw", "Twi"}, {"ty", "Tahitian"}, {"ug", "Uighur"},
    {"uk", "Ukrainian"}, {"ur", "Urdu"}, {"us", "English"}, {"uz", "Uzbek"}, {"ve", "Venda"},
    {"vi", "Vietnamese"}, {"vo", "Volapuk"}, {"wa", "Walloon"}, {"wo", "Wolof"}, {"xh", "Xhosa"},
    {"yi", "Yiddish"}, {"yo", "Yoruba"}, {"za", "Zhuang"}, {"zh", "Chinese"},
    {"zh-cn", "Chinese (China)"}, {"zh-hk", "Chinese (Hong Kong SAR)"},
    {"zh-mo", "Chinese (Macau SAR)"}, {"zh-sg", "Chinese (Singapore)"},
    {"zh-tw", "Chinese (Taiwan)"}, {"zu", "Zulu"},
};

// What the TLang methods share; ResetForTesting replaces the whole object with a new one.
struct TLangState {
  // The code exactly as the caller of SetLanguage wrote it, not the normalised form used to find
  // the file.
  std::string Current;
  // Empty until a catalogue has loaded once; Translate then returns its fallbacks. A failed load
  // leaves the earlier catalogue here.
  std::optional<TMoCatalog> Catalog;
  // Empty means that the folder has not been read yet, which differs from a list without entries:
  // that one was read, found nothing to offer and is not read again.
  std::optional<std::vector<TLanguage>> Languages;
};

// The state is built on the first call, so code that runs during static initialisation can use it
// without depending on the order in which source files are initialised.
TLangState& LangState() {
  static TLangState state;
  return state;
}

// Binary search, which is why the table has to stay sorted by byte value: a row added out of order
// could make itself or its neighbours impossible to find. Returns nullptr for a code that is not
// in the table; `code` must already be lower case with "-".
const char* LanguageName(std::string_view code) {
  auto it = std::lower_bound(std::begin(kLanguageTable), std::end(kLanguageTable), code,
                             [](const TLanguageName& e, std::string_view c) { return std::string_view(e.Code) < c; });
  // lower_bound gives the first row that is not less than `code`, which need not be a match:
  // "pt-xx" lands on "qu". Only an equal code counts.
  if (it == std::end(kLanguageTable) || it->Code != code) return nullptr;
  return it->Name;
}

// The language code a catalogue file stands for: its name without folder and
// extension, lower-cased, "_" written as "-".
std::string CodeOfFile(const std::string& path) {
  // For example "/x/pt_BR.mo" becomes "pt_br.mo", then "pt_br", then "pt-br".
  std::string name = utf8::LowerAscii(ExtractFileName(path));
  // Cuts three characters without checking, so the file name must be at least that long;
  // FindCatalogues passes only names that end in ".mo" and have something before it.
  name.resize(name.size() - 3);  // ".mo"
  std::replace(name.begin(), name.end(), '_', '-');
  return name;
}

// Every catalogue file of the catalogue folder and its sub-folders, with its code, in
// walk order (a folder's own files before its sub-folders): the first file of a code
// is the one that counts, both for the list and for loading.
std::vector<std::pair<std::string, std::string>> FindCatalogues() {
  std::vector<std::string> files;
  FindFiles(GetAppPath(apLang), true, files, "*");
  std::vector<std::pair<std::string, std::string>> found;
  for (const std::string& file : files) {
    std::string name = ExtractFileName(file);
    // The length test comes first because the substr position would wrap around for a name shorter
    // than three characters. It also drops a file called just ".mo", whose code would be empty.
    if (name.size() <= 3 || !utf8::EqualsIgnoreAsciiCase(std::string_view(name).substr(name.size() - 3), ".mo"))
      continue;
    found.emplace_back(CodeOfFile(file), file);
  }
  return found;
}

}  // namespace

// Looks for the file by a normalised code, so "pt_BR", "PT-br" and "pt-br" all find the same
// catalogue. The folder is walked on each call, so a catalogue added while the program runs can be
// loaded even when the cached list of Languages does not show it.
std::string TLang::SetLanguage(std::string_view code) {
  TLangState& state = LangState();
  std::string wanted = utf8::LowerAscii(code);
  std::replace(wanted.begin(), wanted.end(), '_', '-');
  std::string problem;
  for (const auto& [fileCode, path] : FindCatalogues()) {
    if (fileCode != wanted) continue;
    std::string why;
    if (auto catalog = TMoCatalog::Load(path, &why)) {
      // The old catalogue is replaced only here, after the new one has loaded completely. That is
      // what keeps the previous texts when the file is damaged.
      state.Catalog = std::move(catalog);
    } else {
      problem = "The language catalogue " + path + " cannot be used: " + why + ".";
    }
    // Stops at the first file of the code even when it failed to load; a second file of the same
    // code in a sub-folder is not tried, just as GetLanguages does not offer it.
    break;
  }
  state.Current = std::string(code);
  // Both refills must come after the catalogue is replaced, since they copy texts at the moment
  // they run; done earlier, they would keep the previous language.
  LoadStatusMessages();
  LoadTagDateNames();
  return problem;
}

const std::string& TLang::CurrentLanguage() { return LangState().Current; }

// Compares the code as it was passed, so "en-us" does not count as English here, and neither does
// "EN".
bool TLang::IsEnglish() {
  const std::string& current = LangState().Current;
  return current.empty() || current == "en";
}

// Tries to load each candidate to find out whether it is usable, so a call costs a folder walk and
// the reading of one file per known code. Languages keeps the result for callers that ask often.
std::vector<TLanguage> TLang::GetLanguages() {
  std::vector<TLanguage> list;
  std::vector<std::string> seen;
  for (const auto& [code, path] : FindCatalogues()) {
    const char* name = LanguageName(code);
    if (name == nullptr || std::find(seen.begin(), seen.end(), code) != seen.end()) continue;
    // Marked as seen before the load is tried, so that a damaged first file also rules out later
    // files of its code.
    seen.push_back(code);
    // Only the first file of a code counts (SetLanguage loads that one); a file that
    // does not load would be offered and then leave every text English without a word.
    if (!TMoCatalog::Load(path)) continue;
    list.push_back({code, name});
  }
  // Several codes share a name, such as "he" and "iw" for Hebrew; the stable sort leaves those in
  // the order in which their files were found.
  std::stable_sort(list.begin(), list.end(), [](const TLanguage& a, const TLanguage& b) {
    return utf8::LowerAscii(a.Name) < utf8::LowerAscii(b.Name);
  });
  return list;
}

// The reference points into the shared state and stays good until ResetForTesting. Catalogues
// copied into the folder after the first call do not appear in it.
const std::vector<TLanguage>& TLang::Languages() {
  auto& cached = LangState().Languages;
  if (!cached) cached = GetLanguages();
  return *cached;
}

std::map<std::string, std::string> TLang::GetLanguageTable() {
  std::map<std::string, std::string> table;
  for (const auto& e : kLanguageTable) table.emplace(e.Code, e.Name);
  return table;
}

void TLang::LoadStatusMessages() { LoadStatusTexts(); }

// The result is a copy, so it outlives a later change of catalogue.
std::string TLang::Translate(std::string_view identifier, std::string_view fallback) {
  const auto& catalog = LangState().Catalog;
  if (catalog) {
    if (const std::string* t = catalog->FindContext(identifier)) return *t;
    // An empty msgid is the header entry of a gettext catalogue; looking it up would return the
    // catalogue's own details as if they were a text.
    if (!fallback.empty()) {
      if (const std::string* t = catalog->Find(fallback)) return *t;
    }
  }
  return std::string(fallback);
}

std::string TLang::Text(std::string_view identifier) {
  const char* english = LangDefault(identifier);
  // For an unknown identifier the identifier itself is the fallback, so the user sees its name
  // rather than an empty text.
  return Translate(identifier, english != nullptr ? std::string_view(english) : identifier);
}

void TLang::ResetForTesting() { LangState() = TLangState{}; }

std::string TLangServices::Translate(std::string_view id, std::string_view fallback) const {
  return TLang::Translate(id, fallback);
}

std::string TLangServices::FolderTypeName() const { return TLang::Text("txtfolder"); }

// For example "%d of %s: 100%" with "3" and "a%s" gives "3 of a%s: 100%". Arguments are appended
// as they are and not scanned again, so a "%s" inside one stays text.
std::string FormatLangText(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(text.size());
  auto next = args.begin();
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A "%" that ends the text has no kind after it and is copied below like an ordinary
    // character.
    if (c == '%' && i + 1 < text.size()) {
      char kind = text[i + 1];
      if (kind == '%') {
        out += '%';
        ++i;
        continue;
      }
      // Both kinds are treated alike because the arguments are already strings. Width or precision
      // is not understood: "%5d" is copied unchanged and uses up no argument.
      if (kind == 's' || kind == 'd') {
        // The placeholder is skipped whether or not an argument is left; surplus arguments are
        // ignored.
        if (next != args.end()) out += *next++;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace vant
