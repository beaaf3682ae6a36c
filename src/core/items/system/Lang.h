// Lang: the language of the desktop program's texts.
//
// Catalogues are gettext ".mo" files in the catalogue folder (GetAppPath kind 2) and
// its sub-folders, one per language, named after the language code with "_" for "-"
// ("pt_BR.mo" for pt-br); file names compare without regard to ASCII letter case, since
// catalogues made elsewhere spell regions in capitals. `TLang` lists the catalogues
// that exist, switches the program's texts to one of them, and refills the texts the
// engine shows by itself (status texts, the date tags' month and day names).
//
// The engine asks for its texts through the installed engine services
// (EngineServices.h); TLangServices answers them from TLang, and the desktop program
// installs services derived from it (adding the desktop's type names and icons). Only
// the desktop program uses this unit: the console program never loads a catalogue and
// keeps the English defaults of LangTexts.h.
//
// Process-wide state, main thread only.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/EngineServices.h"

namespace vant {

// One entry of the language list: code ("pt-br") and English name ("Portuguese (Brazil)").
struct TLanguage {
  std::string Code;
  std::string Name;
  bool operator==(const TLanguage&) const = default;
};

class TLang {
 public:
  // Switches the program's texts to the catalogue of `code` and makes it the current
  // language. When no sound catalogue exists for the code, the texts stay as they are
  // (English, or the previous language's) and the code still becomes current. Either
  // way the status texts and the date tags' names are refilled afterwards. Returns ""
  // unless a catalogue file for the code exists but cannot be used (unreadable,
  // damaged or crafted); then a message for the user naming the file and why.
  // REQUIRES: the installed engine services translate through TLang (TLangServices or
  // a class derived from it); otherwise those texts are refilled untranslated.
  static std::string SetLanguage(std::string_view code);
  // The code last passed to SetLanguage ("" before the first call).
  static const std::string& CurrentLanguage();
  // True before any SetLanguage and when the current code is exactly "en".
  static bool IsEnglish();

  // The languages whose catalogue exists and whose code is in the language table,
  // each once, sorted by name without regard to ASCII letter case. Reads the folder.
  static std::vector<TLanguage> GetLanguages();
  // GetLanguages on first use; the same list afterwards.
  static const std::vector<TLanguage>& Languages();
  // The built-in table of language codes and English names (a new copy per call).
  static std::map<std::string, std::string> GetLanguageTable();

  // Fills the status-text table from the current texts (code 102 composed with the
  // nine characters names cannot hold), through the installed engine services.
  static void LoadStatusMessages();

  // The current text of `identifier`: its translation in the loaded catalogue, else
  // `fallback`. The catalogue is searched by the identifier (the entry's context) and
  // then by `fallback` as a plain msgid, so catalogues written without contexts work too.
  static std::string Translate(std::string_view identifier, std::string_view fallback);
  // Translate with the English default of LangTexts.h as the fallback (the identifier
  // itself when it is not one of the program's texts).
  static std::string Text(std::string_view identifier);

  // Tests: back to the state of a fresh process (no language, no catalogue, no cached
  // list; status texts and date names untouched).
  static void ResetForTesting();
};

// The engine services' texts from the language catalogues: Translate is
// TLang::Translate, and a folder's type is "txtfolder" in the current language. The
// desktop services (file-type names, icons) keep their defaults; the desktop program
// overrides them in a derived class.
class TLangServices : public TEngineServices {
 public:
  std::string Translate(std::string_view id, std::string_view fallback) const override;
  std::string FolderTypeName() const override;
};

// `text` with each "%s" and "%d" replaced by the next of `args`, in order, and "%%" by
// "%". Any other "%" is kept as it is; a placeholder without an argument left becomes
// empty. Catalogue texts are never passed to printf, so a translation with a wrong or
// missing placeholder cannot read memory it does not own.
std::string FormatLangText(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace vant
