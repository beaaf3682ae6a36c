/*
 * Reads and rewrites the place names stored in the items' extra data. CollectGpsValues gives the
 * rows to edit, ApplyGpsValues takes them back as a lookup table and goes over the list once, and
 * CollectGpsLookupFailures sums up failed look-ups separately. Rows hold no link to their items,
 * so matching rests on the exact bytes of a name.
 */
#include "gui/core/GpsValuesLogic.h"

#include <map>
#include <set>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"
#include "core/items/list/StatusCodes.h"

namespace vant {

std::vector<TGpsValueRow> CollectGpsValues(const TBatchList& items) {
  std::set<std::string> names;
  for (size_t i = 0; i < items.Count(); ++i) {
    // The stored names only: the getters would look up the place first.
    const TRenInfo::TExtra& extra = items[i]->ExtraOrEmpty();
    for (const std::string* name : {&extra.GpsCity, &extra.GpsCountry, &extra.GpsState})
      if (!name->empty()) names.insert(*name);
  }
  std::vector<TGpsValueRow> rows;
  for (const std::string& name : names) rows.push_back({name, name});
  return rows;
}

TGpsLookupFailures CollectGpsLookupFailures(const TBatchList& items) {
  TGpsLookupFailures failures;
  for (size_t i = 0; i < items.Count(); ++i) {
    const TRenInfo::TExtra& extra = items[i]->ExtraOrEmpty();
    if (extra.GpsLookupStatus == 0) continue;
    // The count before the increment is zero only at the first failure, so later ones add to Items
    // but leave Reason alone.
    if (failures.Items++ == 0) {
      failures.Reason = GetStatusText(extra.GpsLookupStatus);
      if (!extra.GpsLookupMessage.empty()) failures.Reason += ": " + extra.GpsLookupMessage;
    }
  }
  return failures;
}

size_t ApplyGpsValues(TBatchList& items, const std::vector<TGpsValueRow>& rows) {
  std::map<std::string, std::string> replacements;
  // emplace leaves an existing key untouched, which is what lets the first of two differing rows
  // win.
  for (const TGpsValueRow& row : rows)
    if (!row.Original.empty() && row.Original != row.Value) replacements.emplace(row.Original, row.Value);
  if (replacements.empty()) return 0;
  size_t changed = 0;
  for (size_t i = 0; i < items.Count(); ++i) {
    TRenInfo& item = *items[i];
    // Nothing is lost by skipping: without extra data there is no name to replace.
    if (!item.HasExtra()) continue;
    TRenInfo::TExtra& extra = item.Extra();
    for (std::string* field : {&extra.GpsCity, &extra.GpsCountry, &extra.GpsState}) {
      const auto found = replacements.find(*field);
      if (found == replacements.end()) continue;
      *field = found->second;
      ++changed;
    }
  }
  return changed;
}

}  // namespace vant
