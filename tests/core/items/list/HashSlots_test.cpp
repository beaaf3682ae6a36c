#include "core/items/list/HashSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace vant {
namespace {

// Every number filed under `hash`, in probing order.
std::vector<uint32_t> NumbersUnder(const THashSlots& slots, uint64_t hash) {
  std::vector<uint32_t> out;
  slots.Find(hash, [&](size_t, uint32_t n) {
    out.push_back(n);
    return false;
  });
  return out;
}

// Runs of entries that share home slots, wrap around the table's end and lose members
// from their middle: every entry left must still be found under its own hash, and
// only there.
TEST(HashSlotsTest, EntriesStayFoundThroughInsertsEraseAndGrowth) {
  THashSlots slots;
  slots.Reserve(8);  // 16 slots
  std::map<uint32_t, uint64_t> held;  // number -> hash
  // Homes 14 and 15 crowd the end of the table, so their runs wrap to its start.
  const uint64_t hashes[] = {14, 15, 14, 0, 15, 1, 14, 0x1'0000'000e};
  for (uint32_t n = 0; n < 8; ++n) {
    slots.Insert(hashes[n], n);
    held[n] = hashes[n];
  }
  auto check = [&] {
    for (const auto& [n, hash] : held) {
      const std::vector<uint32_t> found = NumbersUnder(slots, hash);
      ASSERT_NE(std::find(found.begin(), found.end(), n), found.end()) << "number " << n;
      for (uint32_t other : found) ASSERT_EQ(static_cast<uint32_t>(held[other]), static_cast<uint32_t>(hash));
    }
  };
  check();
  for (uint32_t gone : {2u, 0u, 5u}) {
    const size_t slot = slots.Find(held[gone], [&](size_t, uint32_t n) { return n == gone; });
    ASSERT_NE(slot, THashSlots::kNoSlot);
    slots.Erase(slot);
    held.erase(gone);
    check();
  }
  slots.Reserve(100);  // grows: everything filed again
  check();
  EXPECT_EQ(slots.Find(99, [](size_t, uint32_t) { return true; }), THashSlots::kNoSlot);
  slots.Clear();
  EXPECT_EQ(NumbersUnder(slots, 14), std::vector<uint32_t>{});
}

}  // namespace
}  // namespace vant
