#include "core/items/list/HashSlots.h"

#include <utility>

namespace vant {

void THashSlots::Reserve(size_t count) {
  size_t size = 16;
  while (size < count * 2) size *= 2;
  if (size <= slots_.size()) return;
  std::vector<TSlot> old(size);
  old.swap(slots_);
  // The low half of a hash still gives the home slot: tables never reach 2^32 slots.
  for (const TSlot& slot : old)
    if (slot.Number != kNoNumber) Place(slot);
}

void THashSlots::Insert(uint64_t hash, uint32_t number) { Place(TSlot{static_cast<uint32_t>(hash), number}); }

void THashSlots::Place(TSlot slot) {
  const size_t mask = slots_.size() - 1;
  size_t s = slot.Hash & mask;
  while (slots_[s].Number != kNoNumber) s = (s + 1) & mask;
  slots_[s] = slot;
}

void THashSlots::Erase(size_t slot) {
  const size_t mask = slots_.size() - 1;
  size_t hole = slot;
  size_t next = slot;
  for (;;) {
    slots_[hole].Number = kNoNumber;
    for (;;) {
      next = (next + 1) & mask;
      if (slots_[next].Number == kNoNumber) return;
      // A slot may move back into the hole unless its home lies after the hole (up to
      // itself, cyclically): then it would sit before its home, out of reach.
      const size_t home = slots_[next].Hash & mask;
      const bool homeAfterHole = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
      if (!homeAfterHole) break;
    }
    slots_[hole] = slots_[next];
    hole = next;
  }
}

}  // namespace vant
