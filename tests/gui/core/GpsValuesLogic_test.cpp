// The GPS values dialog's rows and replacements.
#include "gui/core/GpsValuesLogic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/items/list/BatchList.h"
#include "core/items/list/RenInfo.h"

namespace vant {
namespace {

struct Place {
  // The order matters: the tests fill places by position, as city, state, country.
  std::string City, State, Country;
};

// Items whose place names were looked up already (as a run does).
void AddItems(TBatchList& list, const std::vector<Place>& places) {
  int n = 0;
  for (const Place& place : places) {
    auto item = std::make_unique<TRenInfo>("/photos/img" + std::to_string(++n) + ".jpg", true);
    // A place with three empty names leaves the item without a position, so such an entry stands
    // for a photo that has no GPS data.
    if (!place.City.empty() || !place.State.empty() || !place.Country.empty()) {
      item->GpsExists = true;
      // Marks the names as already looked up, so that reading them has no reason to start a
      // lookup.
      item->GpsLocationFetched = true;
      item->Extra().GpsCity = place.City;
      item->Extra().GpsState = place.State;
      item->Extra().GpsCountry = place.Country;
    }
    list.Add(std::move(item));
  }
}

std::vector<Place> Places(const TBatchList& list) {
  std::vector<Place> places;
  for (size_t i = 0; i < list.Count(); ++i) {
    // Read through ExtraOrEmpty because items added with an empty place never had their extra data
    // filled; they come back as three empty names.
    const TRenInfo::TExtra& extra = list[i]->ExtraOrEmpty();
    places.push_back({extra.GpsCity, extra.GpsState, extra.GpsCountry});
  }
  return places;
}

// Declared in the namespace of Place, where the comparison of two vectors finds it by
// argument-dependent lookup.
bool operator==(const Place& a, const Place& b) {
  return a.City == b.City && a.State == b.State && a.Country == b.Country;
}

std::vector<std::string> Originals(const std::vector<TGpsValueRow>& rows) {
  std::vector<std::string> names;
  for (const TGpsValueRow& row : rows) {
    // Freshly collected rows propose no change yet: the editable value starts equal to the
    // original.
    EXPECT_EQ(row.Value, row.Original);
    names.push_back(row.Original);
  }
  return names;
}

TEST(GpsValues, EveryDistinctNameIsOneRowAndCaseTellsNamesApart) {
  TBatchList list;
  AddItems(list, {{"Paris", "Île-de-France", "France"},
                  {"Paris", "Île-de-France", "France"},
                  {"paris", "Texas", "United States"},
                  {},
                  {"Monaco", "Monaco", "Monaco"}});
  // The order is by bytes: capitals come before "paris", and "Île-de-France" is last because its
  // first UTF-8 byte lies above ASCII. Monaco, though city, state and country at once, gives one
  // row, and the item without a place gives none.
  EXPECT_EQ(Originals(CollectGpsValues(list)),
            (std::vector<std::string>{"France", "Monaco", "Paris", "Texas", "United States", "paris",
                                      "Île-de-France"}));
}

TEST(GpsValues, OpeningNeverLooksUpAPlace) {
  TBatchList list;
  AddItems(list, {{}});
  list[0]->GpsExists = true;  // a position whose place was never looked up
  int lookups = 0;
  TRenInfo::TCallbacks callbacks;
  // Counts lookups instead of doing one, so a single call would show in the check below.
  callbacks.OnFetchGps = [&lookups](TRenInfo&) { ++lookups; };
  list[0]->Callbacks = &callbacks;
  EXPECT_TRUE(CollectGpsValues(list).empty());
  EXPECT_EQ(lookups, 0);
  // The callbacks are declared after the list and destroyed before it, so the item must let go of
  // them first.
  list[0]->Callbacks = nullptr;
}

TEST(GpsValues, ReplacementsApplyOnceWithoutChainingAndASwapStaysASwap) {
  struct Case {
    const char* Name;
    std::vector<TGpsValueRow> Rows;
    std::vector<Place> Expected;
  };
  // A and B appear both as city and as state, so a replacement tied to one field, or applied
  // twice, would show.
  const std::vector<Place> start = {{"A", "B", "C"}, {"B", "A", "C"}, {"Monaco", "Monaco", "Monaco"}};
  // In the first case the place A, B, C becomes B, C, C: the new B is not carried on to C by the
  // second row. In the "unchanged and edited keys" case nothing matches: no place holds Z or an
  // empty name, and "a" differs from "A" by case.
  const Case cases[] = {
      {"A->B and B->C", {{"A", "B"}, {"B", "C"}}, {{"B", "C", "C"}, {"C", "B", "C"}, {"Monaco", "Monaco", "Monaco"}}},
      {"swap", {{"A", "B"}, {"B", "A"}}, {{"B", "A", "C"}, {"A", "B", "C"}, {"Monaco", "Monaco", "Monaco"}}},
      {"every field of a name", {{"Monaco", "Monte Carlo"}},
       {{"A", "B", "C"}, {"B", "A", "C"}, {"Monte Carlo", "Monte Carlo", "Monte Carlo"}}},
      {"emptied", {{"C", ""}}, {{"A", "B", ""}, {"B", "A", ""}, {"Monaco", "Monaco", "Monaco"}}},
      {"unchanged and edited keys", {{"A", "A"}, {"Z", "Y"}, {"", "X"}, {"a", "x"}}, start},
      {"first row of a name wins", {{"A", "1"}, {"A", "2"}}, {{"1", "B", "C"}, {"B", "1", "C"}, start[2]}},
  };
  for (const Case& c : cases) {
    // A fresh list for each case, since applying the rows changes the items in place.
    TBatchList list;
    AddItems(list, start);
    ApplyGpsValues(list, c.Rows);
    EXPECT_EQ(Places(list), c.Expected) << c.Name;
  }
}

}  // namespace
}  // namespace vant
