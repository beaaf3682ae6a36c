// THashSlots: an index of open addressing (linear probing) from hashes to numbers.
//
// Large lists file one entry per item (a pairing group, a target name): a table with a
// node per entry spent its time in allocations and in the cache misses of walking
// them. Here each entry is eight bytes in one flat array: the low half of its hash (its
// home slot, and a first test) and a number the caller gives it, usually a position in
// a store of its own. Entries may share a hash; the caller tells them apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vant {

class THashSlots {
 public:
  static constexpr size_t kNoSlot = SIZE_MAX;
  // How many items ahead a loop asks for the slot it will need (Prefetch).
  static constexpr size_t kPrefetchDistance = 8;

  // Room for `count` entries with the table at most half full; grown tables file their
  // entries again.
  void Reserve(size_t count);
  // Files `number` under `hash`.
  // REQUIRES: Reserve made room for one more entry.
  void Insert(uint64_t hash, uint32_t number);
  // Calls `visit(slot, number)` for each entry whose hash may be `hash`, in probing
  // order, until it returns true; returns that slot, or kNoSlot.
  template <typename TVisit>
  size_t Find(uint64_t hash, TVisit&& visit) const {
    if (slots_.empty()) return kNoSlot;
    const size_t mask = slots_.size() - 1;
    for (size_t s = hash & mask; slots_[s].Number != kNoNumber; s = (s + 1) & mask)
      if (slots_[s].Hash == static_cast<uint32_t>(hash) && visit(s, slots_[s].Number)) return s;
    return kNoSlot;
  }
  // Starts loading the home slot of `hash` into the cache. A large table is mostly cold,
  // and a loop that files one entry per item waits for memory on every one: it asks a
  // few items ahead, and the hint is free to be wrong.
  void Prefetch(uint64_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
  }
  // Calls `visit(slot, number)` for every entry, in slot order.
  template <typename TVisit>
  void ForEach(TVisit&& visit) const {
    for (size_t s = 0; s < slots_.size(); ++s)
      if (slots_[s].Number != kNoNumber) visit(s, slots_[s].Number);
  }
  uint32_t NumberAt(size_t slot) const { return slots_[slot].Number; }
  void SetNumberAt(size_t slot, uint32_t number) { slots_[slot].Number = number; }
  // Empties a slot and moves later ones of its run back, so probing needs no markers.
  void Erase(size_t slot);
  // Forgets every entry and frees the table.
  void Clear() { slots_ = {}; }

 private:
  static constexpr uint32_t kNoNumber = UINT32_MAX;
  struct TSlot {
    uint32_t Hash = 0;
    uint32_t Number = kNoNumber;
  };
  void Place(TSlot slot);
  std::vector<TSlot> slots_;  // a power of two in size, or empty
};

}  // namespace vant
