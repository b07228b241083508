// The process's registry of live objects: the addresses CVRegisterObject
// entered and CVUnregisterObject has not taken out again.
//
// Most registered objects are tree nodes, a million of them in a large tree,
// and they come from the shared heap's slabs.  Such an address is kept as one
// bit in a bitmap of its slab instead of a slot in a hash table: a bit a node
// instead of the 16 or more bytes a half-full table of addresses costs, and
// entering the nodes of a slab, which a fill does in order, touches one
// bitmap instead of a slot at a random place of a table larger than the
// processor's caches.  Any other address (a control made with new, an
// address inside a block) goes to the hash table.
//
// Not synchronised: the caller holds the registry's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "runtime/live_set.h"

namespace cvruntime {

class TObjectRegistry {
 public:
  // False when the address is there already (null is never stored).
  bool Insert(const void* object);
  // False when the address is not there.
  bool Erase(const void* object);
  bool Contains(const void* object) const;
  std::size_t Size() const { return others_.Size() + slabMarked_; }

 private:
  // One bit for each block of a slab.
  struct TSlabMarks {
    explicit TSlabMarks(std::uint32_t blocks) : words(std::make_unique<std::uint64_t[]>((blocks + 63) / 64)) {}
    std::unique_ptr<std::uint64_t[]> words;
  };

  // The marks of `slab`, null when none were made.  The last slab asked about
  // is remembered, since consecutive registrations mostly fall into one slab.
  const TSlabMarks* FindMarks(std::uintptr_t slab) const;
  TSlabMarks* FindMarks(std::uintptr_t slab);
  // The marks of `slab`, made on its first registration.
  TSlabMarks& MarksOf(std::uintptr_t slab, std::uint32_t blocks);

  TLiveSet others_;
  // Slabs are never given back, so their marks are kept too; the map's
  // elements do not move, so the remembered pointer stays valid.
  std::unordered_map<std::uintptr_t, TSlabMarks> slabs_;
  mutable std::uintptr_t lastSlab_ = 0;
  mutable const TSlabMarks* lastMarks_ = nullptr;
  std::size_t slabMarked_ = 0;
};

}  // namespace cvruntime
