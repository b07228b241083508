/*
 * Implements the linear-probing address set, with 0 marking an empty slot.
 */
#include "runtime/live_set.h"

#include <cassert>

namespace cvruntime {

TLiveSet::TLiveSet() { Rehash(kMinBits); }

std::size_t TLiveSet::Home(std::uintptr_t address) const {
  // Drops the low four bits, zero in 16-byte aligned addresses, then folds higher bits in; with
  // bits_ 6, address 0x1230 gives granule 291 and home (291 ^ 4 ^ 0) & 63 = 39.
  const std::uint64_t granule = static_cast<std::uint64_t>(address) >> 4;
  return static_cast<std::size_t>((granule ^ (granule >> bits_) ^ (granule >> (2 * bits_))) & mask_);
}

bool TLiveSet::Insert(std::uintptr_t address) {
  assert(address != 0);
  // Growing before probing keeps empty slots, which every probe loop here needs to stop.
  if (2 * (count_ + 1) > slots_.size()) Rehash(bits_ + 1);
  std::size_t slot = Home(address);
  while (slots_[slot] != 0) {
    if (slots_[slot] == address) return false;
    slot = Next(slot);
  }
  slots_[slot] = address;
  ++count_;
  return true;
}

bool TLiveSet::Contains(std::uintptr_t address) const {
  if (address == 0) return false;
  for (std::size_t slot = Home(address); slots_[slot] != 0; slot = Next(slot))
    if (slots_[slot] == address) return true;
  return false;
}

bool TLiveSet::Erase(std::uintptr_t address) {
  if (address == 0) return false;
  std::size_t gap = Home(address);
  while (slots_[gap] != address) {
    if (slots_[gap] == 0) return false;
    gap = Next(gap);
  }
  // Backward shift: an entry later in the run moves into the gap unless its
  // home lies cyclically after the gap (it would then be found before it).
  for (std::size_t slot = Next(gap); slots_[slot] != 0; slot = Next(slot)) {
    const std::size_t home = Home(slots_[slot]);
    // With 64 slots, gap 5 and slot 7: an entry homed at 6 stays, one homed at 5 or 60 moves to 5.
    const bool homeInGapToSlot = gap <= slot ? (gap < home && home <= slot) : (gap < home || home <= slot);
    if (homeInGapToSlot) continue;
    slots_[gap] = slots_[slot];
    gap = slot;
  }
  slots_[gap] = 0;
  --count_;
  return true;
}

void TLiveSet::Rehash(unsigned bits) {
  std::vector<std::uintptr_t> old(std::size_t{1} << bits, 0);
  // After the swap slots_ is the new zeroed table; bits_ and mask_ are set first because Home
  // reads them.
  old.swap(slots_);
  bits_ = bits;
  mask_ = slots_.size() - 1;
  for (std::uintptr_t address : old) {
    if (address == 0) continue;
    std::size_t slot = Home(address);
    while (slots_[slot] != 0) slot = Next(slot);
    slots_[slot] = address;
  }
}

}  // namespace cvruntime
