// LangTexts: the program's own user-interface texts, each a catalogue identifier with
// its English default.
//
// This is the one list of translatable texts: the English text is what a program
// shows when no catalogue translates the identifier, and it is also the "msgid" of the
// identifier's entry in a ".po" catalogue (whose "msgctxt" is the identifier). The
// console program only ever sees these defaults.
#pragma once

#include <span>
#include <string_view>

namespace vant {

struct TLangText {
  const char* Identifier;
  const char* English;
};

// Every text, sorted by identifier.
std::span<const TLangText> LangTexts();

// The English default of `identifier`, or nullptr when it is not a text of the program.
const char* LangDefault(std::string_view identifier);

}  // namespace vant
