// GpsValuesLogic: the GPS values dialog's rows and what OK does with them.
//
// Every distinct place name (city, state, country) the items already hold is one row:
// the original name and an editable replacement. Only names looked up during a run are
// listed: opening the dialog never asks the geocoding service; look-ups that failed are
// told instead. OK replaces each
// matching field by the replacement of its original value, so the replacements never
// chain (A->B and B->C change an A to B, not to C) and a swap stays a swap.
#pragma once

#include <string>
#include <vector>

namespace vant {

class TBatchList;

struct TGpsValueRow {
  std::string Original;  // the key column; the user may edit it too
  std::string Value;
};

// One row per distinct non-empty city, state and country of the items, sorted by
// bytes (names that differ in letter case are different rows), each with itself as
// value.
std::vector<TGpsValueRow> CollectGpsValues(const TBatchList& items);

// The items whose place-name look-up failed (TRenInfo::TExtra::GpsLookupStatus): how
// many, and the status text and message of the first of them, as the grid shows it
// ("No result from geo server: HTTP status 500"). The dialog tells them, so that a
// list without their names is never a silent one.
struct TGpsLookupFailures {
  size_t Items = 0;
  std::string Reason;
};
TGpsLookupFailures CollectGpsLookupFailures(const TBatchList& items);

// For every row whose original is not empty and differs from its value (exactly), each
// item's city, state and country equal to the original become the value; a name
// listed twice takes its first row's value. Returns how many fields changed.
size_t ApplyGpsValues(TBatchList& items, const std::vector<TGpsValueRow>& rows);

}  // namespace vant
