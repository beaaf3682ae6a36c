#include "gui/core/CatalogueTranslator.h"

#include <string_view>

#include "core/items/system/Lang.h"
#include "gui/core/GuiStrings.h"

namespace vant {

bool TCatalogueTranslator::isEmpty() const { return TLang::IsEnglish(); }

QString TCatalogueTranslator::translate(const char*, const char* sourceText, const char*, int) const {
  if (sourceText == nullptr || *sourceText == '\0' || TLang::IsEnglish()) return {};
  const std::string_view source(sourceText);
  // No identifier: the English text is looked up as the msgid.
  const std::string text = TLang::Translate({}, source);
  if (text == source) return {};
  return ToQString(text);
}

}  // namespace vant
