// The set behind the live-object registry: object addresses with constant-time
// insert, erase and lookup.
//
// Open addressing with linear probing in a power-of-two table that is kept at
// most half full.  An address is spread over the table by Fibonacci hashing,
// so objects allocated one after another do not crowd into one run.  Erasing
// moves the later entries of the probe run back into the gap, so no tombstones
// accumulate and a lookup stops at the first empty slot.  The table never
// shrinks: it keeps the size the peak number of live objects needed (at most
// four slots an object), so trees built and cleared again and again never
// rehash.  Not synchronised: the registry locks around it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cvruntime {

class TLiveSet {
 public:
  TLiveSet();

  // False when the address is there already (null is never stored).
  bool Insert(std::uintptr_t address);
  // False when the address is not there.
  bool Erase(std::uintptr_t address);
  bool Contains(std::uintptr_t address) const;
  std::size_t Size() const { return count_; }

 private:
  static constexpr unsigned kMinBits = 6;

  std::size_t Home(std::uintptr_t address) const;
  std::size_t Next(std::size_t slot) const { return (slot + 1) & mask_; }
  void Rehash(unsigned bits);

  std::vector<std::uintptr_t> slots_;  // 0: empty
  std::size_t count_ = 0;
  std::size_t mask_ = 0;
  unsigned bits_ = 0;
};

}  // namespace cvruntime
