// The shared heap behind CVShareAlloc and CVShareFree.
//
// Node records and shared strings are small and many (a million-node tree
// holds millions of them), so small blocks come from slabs: 64 KiB regions,
// aligned to their size, each cut into blocks of one size class.  A small
// block carries no header of its own; its slab's size class is found from the
// block's address through a page map.  Each thread keeps a short free list per
// size class and takes or gives back blocks in batches under the class's lock,
// so allocating and releasing a block takes no lock.  A block released by
// another thread than the one that took it simply joins that thread's list.
// Blocks given back go to their own slab's free list (kept in the slab's
// first block), and a thread takes them a slab at a time, so blocks taken
// together lie together however many trees the heap has served.  Blocks
// above the largest class come from the system allocator with a size header,
// as before.
//
// Slabs are kept once made: their blocks serve later trees of the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace cvruntime {

// Whether a block counts among the live blocks and bytes: the blocks modules
// exchange do, the GUI layer's own objects do not.
enum TCounting : bool { kUncounted = false, kCounted = true };

// Null only when the system is out of memory.  A counted block is aligned for
// any object type (16 bytes); an uncounted one for any object of its size (16
// bytes, or 8 when its size is an odd multiple of 8).
void* SharedHeapAllocate(std::size_t size, TCounting counting);
// Null is ignored; `counting` is the block's allocation's.
void SharedHeapRelease(void* block, TCounting counting) noexcept;
// The counted live blocks and the bytes they take (a small block counts its
// class's size).
std::size_t SharedHeapLiveBlocks() noexcept;
std::size_t SharedHeapLiveBytes() noexcept;

// A small block's place in its slab.
struct TSlabBlock {
  std::uintptr_t slab;        // the slab's address
  std::uint32_t index;        // the block's number in the slab
  std::uint32_t slabBlocks;   // how many blocks the slab is cut into
};

// The slab block that starts at `address`, whether it is handed out or free;
// nothing for an address inside a block or outside every slab.  Needs no lock.
std::optional<TSlabBlock> SlabBlockAt(const void* address) noexcept;

}  // namespace cvruntime
