// The shared heap's invariants, stated where they are kept (asserted in
// builds with assertions, the sanitizer leg among them):
//  - every small block lies in a slab whose page-map entry names its class,
//    at a whole block's offset past the slab's head;
//  - a free block is on exactly one chain: a thread's cache of its class, or
//    its own slab's free list; a slab is on its class's list of slabs with
//    free blocks exactly while that list is not empty;
//  - a slab's free count never exceeds the blocks it is cut into;
//  - the counters count each live counted block once: never below zero.
#include "runtime/shared_heap.h"

#include <array>
#include <cassert>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#include "runtime/spin_lock.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CV_HEAP_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CV_HEAP_ASAN 1
#endif

#ifdef CV_HEAP_ASAN
#include <sanitizer/asan_interface.h>
// A block on a free list is poisoned but for the moment its link is read or
// written, so the sanitizer reports any use of a released block while it waits.
#define CV_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define CV_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define CV_POISON(address, size) ((void)(address), (void)(size))
#define CV_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace cvruntime {
namespace {

constexpr std::size_t kAlignment = 16;  // a counted block's and a large block's alignment
constexpr std::size_t kStep = 8;        // the classes' step
constexpr std::size_t kLargestSmall = 256;
constexpr std::size_t kClassCount = kLargestSmall / kStep;
constexpr unsigned kSlabShift = 16;
constexpr std::size_t kSlabBytes = std::size_t{1} << kSlabShift;  // 64 KiB
constexpr std::size_t kSlabsPerArena = 16;                         // 1 MiB from the system at a time
// A thread takes and gives back this many blocks of a class at a time, and
// keeps at most twice as many.
constexpr std::uint32_t kBatch = 64;

// Blocks lie side by side from their slab's start, so the blocks of a class
// whose size is a multiple of 16 are 16-byte aligned: a counted block (what
// modules and the library hand each other) always takes such a class.  The
// GUI layer's own objects take the nearest class, 8-byte aligned when its size
// is an odd multiple of 8: enough for any object of that size, since an
// object's alignment divides its size.  A 64-bit tree node takes 96 bytes.
std::size_t ClassOf(std::size_t size, TCounting counting) {
  const std::size_t step = counting ? kAlignment : kStep;
  const std::size_t rounded = size == 0 ? step : (size + step - 1) / step * step;
  return rounded / kStep - 1;
}
std::size_t ClassSize(std::size_t sizeClass) {
  assert(sizeClass < kClassCount);
  return (sizeClass + 1) * kStep;
}

std::atomic<std::size_t> g_liveBlocks{0};
std::atomic<std::size_t> g_liveBytes{0};

void Count(std::size_t bytes) {
  g_liveBlocks.fetch_add(1, std::memory_order_relaxed);
  g_liveBytes.fetch_add(bytes, std::memory_order_relaxed);
}

void Uncount(std::size_t bytes) {
  [[maybe_unused]] const std::size_t blocksBefore = g_liveBlocks.fetch_sub(1, std::memory_order_relaxed);
  [[maybe_unused]] const std::size_t bytesBefore = g_liveBytes.fetch_sub(bytes, std::memory_order_relaxed);
  assert(blocksBefore > 0 && bytesBefore >= bytes && "a counted block was released that was never counted");
}

// ---- Page map: which 64 KiB pages are slabs, and of which class ---------------------------
//
// Two levels over the page number (address >> 16): 2^15 leaves of 2^16 pages
// cover 47 bits of address space.  A leaf entry is the class + 1, 0 for a page
// that is no slab.  Entries are written once, under the arena lock, before any
// block of the page is handed out; readers need no lock.
constexpr unsigned kLeafBits = 16;
constexpr std::size_t kLeafEntries = std::size_t{1} << kLeafBits;
constexpr std::size_t kRootEntries = std::size_t{1} << 15;

struct TPageLeaf {
  std::array<std::atomic<std::uint8_t>, kLeafEntries> classes{};
};

std::array<std::atomic<TPageLeaf*>, kRootEntries> g_pageMap{};

std::uintptr_t PageOf(const void* address) { return reinterpret_cast<std::uintptr_t>(address) >> kSlabShift; }

// The class of the slab holding `block`, or -1 for a block of the system allocator.
int SlabClassOf(const void* block) {
  const std::uintptr_t page = PageOf(block);
  const std::uintptr_t root = page >> kLeafBits;
  if (root >= kRootEntries) return -1;
  const TPageLeaf* leaf = g_pageMap[root].load(std::memory_order_acquire);
  if (leaf == nullptr) return -1;
  return static_cast<int>(leaf->classes[page & (kLeafEntries - 1)].load(std::memory_order_relaxed)) - 1;
}

// ---- Free lists ----------------------------------------------------------------------

struct TFreeBlock {
  TFreeBlock* next;
};

TFreeBlock* NextOf(TFreeBlock* block) {
  CV_UNPOISON(block, sizeof(TFreeBlock));
  TFreeBlock* next = block->next;
  CV_POISON(block, sizeof(TFreeBlock));
  return next;
}

void SetNext(TFreeBlock* block, TFreeBlock* next) {
  CV_UNPOISON(block, sizeof(TFreeBlock));
  block->next = next;
  CV_POISON(block, sizeof(TFreeBlock));
}

// A chain of free blocks of one class.
struct TChain {
  TFreeBlock* head = nullptr;
  std::uint32_t count = 0;

  void Push(TFreeBlock* block) {
    assert(block != nullptr);
    SetNext(block, head);
    head = block;
    ++count;
  }
  TFreeBlock* Pop() {
    assert(head != nullptr && count > 0);
    TFreeBlock* block = head;
    head = NextOf(block);
    --count;
    return block;
  }
};

// The start of every slab: the slab's free blocks that no thread holds, and
// its place in its class's list of slabs with such blocks.  Blocks go back to
// their own slab and are handed out again a slab at a time, so the blocks a
// thread takes together lie together even in a heap that has served many
// trees: a tree built after others were freed keeps its nodes within a few
// slabs instead of spread over everything the earlier trees used.  It takes
// the slab's first block or blocks (24 bytes in a 64-bit build).  A slab is in
// the list exactly while it has free blocks.
struct TSlabHead {
  TChain free;
  TSlabHead* nextWithFree = nullptr;
};

std::size_t HeadBlocks(std::size_t blockSize) { return (sizeof(TSlabHead) + blockSize - 1) / blockSize; }

TSlabHead* HeadOf(const void* block) {
  return reinterpret_cast<TSlabHead*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1));
}

// The blocks of one class that no thread holds: the slabs with free blocks
// (the one given to last first) and the uncut rest of the class's newest slab.
struct TClassPool {
  TSpinLock lock;
  TSlabHead* withFree = nullptr;
  char* uncut = nullptr;
  char* slabEnd = nullptr;
};

// Where slabs come from: arenas of the system allocator, kept for the
// process's life (the list keeps them reachable for leak checkers).
struct TArenas {
  std::mutex lock;
  std::vector<void*> arenas;
  char* nextSlab = nullptr;
  char* arenaEnd = nullptr;
};

struct THeap {
  std::array<TClassPool, kClassCount> pools;
  TArenas arenas;
};

// Never destroyed: modules release blocks during process exit.
THeap& Heap() {
  static THeap* heap = new THeap;
  return *heap;
}

// A new slab for `sizeClass`, marked in the page map; null when the system is
// out of memory or hands out addresses the map does not cover.
char* NewSlab(std::size_t sizeClass) {
  TArenas& arenas = Heap().arenas;
  std::lock_guard guard(arenas.lock);
  if (arenas.nextSlab == arenas.arenaEnd) {
    void* arena = ::operator new(kSlabBytes * kSlabsPerArena, std::align_val_t{kSlabBytes}, std::nothrow);
    if (arena == nullptr) return nullptr;
    if ((PageOf(arena) >> kLeafBits) >= kRootEntries) {
      ::operator delete(arena, std::align_val_t{kSlabBytes});
      return nullptr;
    }
    arenas.arenas.push_back(arena);
    CV_POISON(arena, kSlabBytes * kSlabsPerArena);
    arenas.nextSlab = static_cast<char*>(arena);
    arenas.arenaEnd = arenas.nextSlab + kSlabBytes * kSlabsPerArena;
  }
  char* slab = arenas.nextSlab;
  assert(reinterpret_cast<std::uintptr_t>(slab) % kSlabBytes == 0 && "slabs are found from their blocks' addresses");
  arenas.nextSlab += kSlabBytes;
  const std::uintptr_t page = PageOf(slab);
  std::atomic<TPageLeaf*>& root = g_pageMap[page >> kLeafBits];
  TPageLeaf* leaf = root.load(std::memory_order_acquire);
  if (leaf == nullptr) {
    leaf = new (std::nothrow) TPageLeaf;
    if (leaf == nullptr) return nullptr;
    root.store(leaf, std::memory_order_release);
  }
  leaf->classes[page & (kLeafEntries - 1)].store(static_cast<std::uint8_t>(sizeClass + 1), std::memory_order_release);
  return slab;
}

// Moves up to `wanted` blocks of the class into `chain`; false when not even
// one could be had.
bool TakeFromPool(std::size_t sizeClass, TChain& chain, std::uint32_t wanted) {
  TClassPool& pool = Heap().pools[sizeClass];
  const std::size_t blockSize = ClassSize(sizeClass);
  std::lock_guard guard(pool.lock);
  // Free blocks first, emptying one slab before the next.
  while (chain.count < wanted && pool.withFree != nullptr) {
    TSlabHead* slab = pool.withFree;
    assert(slab->free.count > 0 && "a slab without free blocks stays off its class's list");
    while (chain.count < wanted && slab->free.count > 0) chain.Push(slab->free.Pop());
    if (slab->free.count == 0) {
      pool.withFree = slab->nextWithFree;
      slab->nextWithFree = nullptr;
    }
  }
  while (chain.count < wanted) {
    if (pool.uncut == pool.slabEnd) {
      char* slab = NewSlab(sizeClass);
      if (slab == nullptr) break;
      const std::size_t headBytes = HeadBlocks(blockSize) * blockSize;
      CV_UNPOISON(slab, headBytes);
      new (slab) TSlabHead;
      pool.uncut = slab + headBytes;
      pool.slabEnd = slab + kSlabBytes / blockSize * blockSize;
    }
    assert(pool.uncut + blockSize <= pool.slabEnd);
    chain.Push(reinterpret_cast<TFreeBlock*>(pool.uncut));
    pool.uncut += blockSize;
  }
  return chain.count > 0;
}

void GiveToPool(std::size_t sizeClass, TChain& chain, std::uint32_t count) {
  TClassPool& pool = Heap().pools[sizeClass];
  [[maybe_unused]] const std::size_t blockSize = ClassSize(sizeClass);
  std::lock_guard guard(pool.lock);
  while (count-- > 0 && chain.count > 0) {
    TFreeBlock* block = chain.Pop();
    assert(SlabClassOf(block) == static_cast<int>(sizeClass) && "a block goes back to its own class");
    TSlabHead* slab = HeadOf(block);
    slab->free.Push(block);
    assert(slab->free.count <= kSlabBytes / blockSize - HeadBlocks(blockSize) && "a block was given back twice");
    if (slab->free.count == 1) {  // its first free block: the slab joins the list
      slab->nextWithFree = pool.withFree;
      pool.withFree = slab;
    }
  }
}

// ---- Thread caches -------------------------------------------------------------------------

// Trivially destructible, so it can be used at any moment of the thread's
// life; the retirer below gives its blocks back when the thread ends, after
// which the thread works on the pools directly.
struct TThreadCache {
  std::array<TChain, kClassCount> chains;
  bool retired;
};

thread_local TThreadCache t_cache{};

struct TCacheRetirer {
  bool armed = false;
  ~TCacheRetirer() {
    for (std::size_t sizeClass = 0; sizeClass < kClassCount; ++sizeClass) {
      TChain& chain = t_cache.chains[sizeClass];
      GiveToPool(sizeClass, chain, chain.count);
    }
    t_cache.retired = true;
  }
};

thread_local TCacheRetirer t_retirer;

void* AllocateSmall(std::size_t sizeClass) {
  TThreadCache& cache = t_cache;
  TChain& chain = cache.chains[sizeClass];
  if (chain.count == 0) {
    if (!cache.retired) t_retirer.armed = true;  // from here its destructor runs when the thread ends
    if (!TakeFromPool(sizeClass, chain, cache.retired ? 1 : kBatch)) return nullptr;
  }
  return chain.Pop();
}

void ReleaseSmall(void* block, std::size_t sizeClass) {
  TThreadCache& cache = t_cache;
  TChain& chain = cache.chains[sizeClass];
  CV_POISON(block, ClassSize(sizeClass));
  chain.Push(static_cast<TFreeBlock*>(block));
  if (cache.retired)
    GiveToPool(sizeClass, chain, chain.count);
  else if (chain.count > 2 * kBatch)
    GiveToPool(sizeClass, chain, kBatch);
}

// ---- Large blocks ------------------------------------------------------------------------

// Just below a large block.  The system's allocation need not have the blocks'
// alignment (32-bit Windows gives 8 bytes), so the block is placed at the first
// 16-byte boundary after the header and the header keeps what to free.
struct alignas(kAlignment) TLargeHeader {
  std::size_t size;
  void* allocation;
};

}  // namespace

void* SharedHeapAllocate(std::size_t size, TCounting counting) {
  if (size <= kLargestSmall) {
    const std::size_t sizeClass = ClassOf(size, counting);
    void* block = AllocateSmall(sizeClass);
    if (block == nullptr) return nullptr;
    CV_UNPOISON(block, size);
    if (counting) Count(ClassSize(sizeClass));
    return block;
  }
  constexpr std::size_t kOverhead = sizeof(TLargeHeader) + kAlignment - 1;
  if (size > static_cast<std::size_t>(-1) - kOverhead) return nullptr;
  void* allocation = std::malloc(kOverhead + size);
  if (allocation == nullptr) return nullptr;
  const std::uintptr_t start =
      (reinterpret_cast<std::uintptr_t>(allocation) + sizeof(TLargeHeader) + kAlignment - 1) & ~(kAlignment - 1);
  auto* header = reinterpret_cast<TLargeHeader*>(start) - 1;
  header->size = size;
  header->allocation = allocation;
  if (counting) Count(size);
  return reinterpret_cast<void*>(start);
}

void SharedHeapRelease(void* block, TCounting counting) noexcept {
  if (block == nullptr) return;
  const int sizeClass = SlabClassOf(block);
  if (sizeClass >= 0) {
    assert(SlabBlockAt(block).has_value() && "a small block is released by the address it was handed out at");
    if (counting) Uncount(ClassSize(static_cast<std::size_t>(sizeClass)));
    ReleaseSmall(block, static_cast<std::size_t>(sizeClass));
    return;
  }
  TLargeHeader* header = static_cast<TLargeHeader*>(block) - 1;
  assert(reinterpret_cast<std::uintptr_t>(header->allocation) <= reinterpret_cast<std::uintptr_t>(header) &&
         "a large block is released by the address it was handed out at");
  if (counting) Uncount(header->size);
  std::free(header->allocation);
}

std::optional<TSlabBlock> SlabBlockAt(const void* address) noexcept {
  const int sizeClass = SlabClassOf(address);
  if (sizeClass < 0) return std::nullopt;
  const std::size_t blockSize = ClassSize(static_cast<std::size_t>(sizeClass));
  const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(address) & (kSlabBytes - 1);
  const std::size_t slabBlocks = kSlabBytes / blockSize;
  if (offset % blockSize != 0 || offset / blockSize >= slabBlocks || offset / blockSize < HeadBlocks(blockSize))
    return std::nullopt;
  return TSlabBlock{reinterpret_cast<std::uintptr_t>(address) - offset, static_cast<std::uint32_t>(offset / blockSize),
                    static_cast<std::uint32_t>(slabBlocks)};
}

std::size_t SharedHeapLiveBlocks() noexcept { return g_liveBlocks.load(); }
std::size_t SharedHeapLiveBytes() noexcept { return g_liveBytes.load(); }

}  // namespace cvruntime
