// GuiTexts: where the desktop program's code asks for one of its named texts
// (resource strings such as "txtbatchmoderename").
//
// Every such text is asked for by its identifier with its English default beside
// it, through this one function, so the language catalogues only have to be wired in
// here. Until a catalogue is loaded the English default is the text.
#pragma once

#include <string>

namespace vant {

std::string ResourceText(const char* id, const char* englishDefault);

}  // namespace vant
