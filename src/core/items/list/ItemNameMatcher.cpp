/*
 * Prepares a pattern once, as a compiled expression or a wildcard mask, and then tests item names
 * against it.
 */
#include "core/items/list/ItemNameMatcher.h"

#include "core/items/list/RenInfo.h"
#include "platform/Paths.h"
#include "platform/WildcardMask.h"

namespace vant {

TItemNameMatcher::TItemNameMatcher(std::string_view pattern, bool useRegex) : useRegex_(useRegex) {
  if (useRegex_) {
    regex_.SetExpression(pattern);
    regex_.Compile();
  } else {
    wildcard_ = std::string(pattern);
    if (wildcard_.find('*') == std::string::npos) wildcard_ = "*" + wildcard_ + "*";
  }
}

bool TItemNameMatcher::Matches(const TRenInfo& item) {
  std::string name = ExtractFileName(item.Filename);
  if (useRegex_) return regex_.Matches(name);
  // Without the added dot "README" would fail the mask "*.*", having no dot to match.
  if (name.find('.') == std::string::npos) name.push_back('.');
  return MatchesMask(name, wildcard_);
}

}  // namespace vant
