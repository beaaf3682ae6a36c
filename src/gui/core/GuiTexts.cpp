/*
 * Ignores the identifier and copies englishDefault, which must not be null.
 */
#include "gui/core/GuiTexts.h"

namespace vant {

std::string ResourceText(const char* /*id*/, const char* englishDefault) { return englishDefault; }

}  // namespace vant
