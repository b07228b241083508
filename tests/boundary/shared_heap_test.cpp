// The shared heap: blocks of every size keep their contents and alignment,
// are counted while live, and may be released by another thread than the one
// that allocated them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "abi/cvsharemem.h"

namespace {

struct HeapCounters {
  size_t blocks = CVShareLiveBlocks();
  size_t bytes = CVShareLiveBytes();
  bool operator==(const HeapCounters&) const = default;
};

// Sizes around every boundary of the small classes and past the largest.
std::vector<size_t> Sizes() {
  std::vector<size_t> sizes{0, 1, 7, 8, 9, 13};
  for (size_t size = 16; size <= 272; size += 16)
    for (size_t near : {size - 1, size, size + 1}) sizes.push_back(near);
  for (size_t size : {1000, 4096, 70000}) sizes.push_back(size);
  return sizes;
}

// Fills a block with a pattern of its own, so any two blocks that overlap or
// any block that changes under its owner shows.
void Stamp(void* block, size_t size, std::uint8_t seed) {
  auto* bytes = static_cast<std::uint8_t*>(block);
  for (size_t index = 0; index < size; ++index) bytes[index] = static_cast<std::uint8_t>(seed + index * 7);
}

bool HasStamp(const void* block, size_t size, std::uint8_t seed) {
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  for (size_t index = 0; index < size; ++index)
    if (bytes[index] != static_cast<std::uint8_t>(seed + index * 7)) return false;
  return true;
}

TEST(SharedHeapTest, BlocksOfEverySizeAreAlignedDistinctAndCounted) {
  const HeapCounters before;
  std::vector<std::pair<void*, size_t>> blocks;
  // Many of each size, so several slabs of a class are used.
  for (int round = 0; round < 300; ++round) {
    for (size_t size : Sizes()) {
      void* block = CVShareAlloc(size);
      ASSERT_NE(block, nullptr) << size;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u) << size;
      Stamp(block, size, static_cast<std::uint8_t>(blocks.size()));
      blocks.emplace_back(block, size);
    }
  }
  EXPECT_EQ(CVShareLiveBlocks(), before.blocks + blocks.size());
  EXPECT_GT(CVShareLiveBytes(), before.bytes);
  for (size_t index = 0; index < blocks.size(); ++index)
    ASSERT_TRUE(HasStamp(blocks[index].first, blocks[index].second, static_cast<std::uint8_t>(index))) << index;
  for (auto [block, size] : blocks) CVShareFree(block);
  EXPECT_EQ(HeapCounters{}, before);
  CVShareFree(nullptr);
  EXPECT_EQ(HeapCounters{}, before);
}

// One thread allocates, others release, while every thread also works on
// blocks of its own: nothing is lost, doubled or overwritten, and the
// counters come back.
TEST(SharedHeapTest, ThreadsReleaseWhatOthersAllocated) {
  const HeapCounters before;
  constexpr int kThreads = 4;
  constexpr int kBlocks = 20000;
  std::vector<std::vector<void*>> handed(kThreads);
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([thread, &handed] {
      std::vector<void*> own;
      for (int index = 0; index < kBlocks; ++index) {
        const size_t size = 8 + static_cast<size_t>((index * 13 + thread) % 300);
        void* block = CVShareAlloc(size);
        Stamp(block, 8, static_cast<std::uint8_t>(thread));
        (index % 2 == 0 ? own : handed[static_cast<size_t>(thread)]).push_back(block);
      }
      for (void* block : own) {
        EXPECT_TRUE(HasStamp(block, 8, static_cast<std::uint8_t>(thread)));
        CVShareFree(block);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  threads.clear();
  // Each thread releases the blocks another allocated, then ends: what its
  // cache holds goes back with it.
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([thread, &handed] {
      const int owner = (thread + 1) % kThreads;
      for (void* block : handed[static_cast<size_t>(owner)]) {
        EXPECT_TRUE(HasStamp(block, 8, static_cast<std::uint8_t>(owner)));
        CVShareFree(block);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(HeapCounters{}, before);
  // The blocks the ended threads gave back serve this one.
  std::vector<void*> again;
  for (int index = 0; index < kBlocks; ++index) again.push_back(CVShareAlloc(32));
  for (void* block : again) CVShareFree(block);
  EXPECT_EQ(HeapCounters{}, before);
}

// Blocks given back in any order are handed out again a slab at a time: the
// nodes of a tree built after others were freed lie together, not spread
// over all the memory the earlier trees used.
TEST(SharedHeapTest, BlocksGivenBackInAnyOrderComeBackASlabAtATime) {
  constexpr int kBlocks = 6000;  // about ten slabs of 112-byte blocks
  std::vector<void*> blocks;
  for (int index = 0; index < kBlocks; ++index) blocks.push_back(CVObjectAlloc(112));
  // A fixed scramble, so that consecutive releases fall into different slabs.
  std::vector<void*> scrambled;
  for (int index = 0; index < kBlocks; ++index)
    scrambled.push_back(blocks[static_cast<size_t>((index * 2053) % kBlocks)]);
  for (void* block : scrambled) CVObjectFree(block);
  blocks.clear();
  for (int index = 0; index < kBlocks; ++index) blocks.push_back(CVObjectAlloc(112));
  // Consecutive blocks from different 64 KiB slabs: a few for each batch a
  // thread takes, and the thread's own short list of the last releases.
  int slabChanges = 0;
  for (size_t index = 1; index < blocks.size(); ++index)
    if ((reinterpret_cast<std::uintptr_t>(blocks[index]) >> 16) != (reinterpret_cast<std::uintptr_t>(blocks[index - 1]) >> 16))
      ++slabChanges;
  EXPECT_LT(slabChanges, kBlocks / 10);
  for (void* block : blocks) CVObjectFree(block);
}

// Freed blocks are what the next allocations get, whether the thread that
// freed them goes on or ends: a heap that lost them would take fresh slabs for
// every tree, and a host opening and closing trees would grow without bound.
TEST(SharedHeapTest, FreedBlocksAreHandedOutAgain) {
  constexpr int kBlocks = 20000;  // far more than a thread's own cache keeps
  constexpr int kCycles = 5;
  const auto allocateAndFree = [](std::set<std::uintptr_t>& seen) {
    std::vector<void*> blocks;
    for (int index = 0; index < kBlocks; ++index) blocks.push_back(CVObjectAlloc(104));
    for (void* block : blocks) seen.insert(reinterpret_cast<std::uintptr_t>(block));
    for (void* block : blocks) CVObjectFree(block);
  };
  struct Case {
    const char* name;
    bool threadPerCycle;
  };
  for (const Case& run : {Case{"one thread", false}, Case{"a thread per cycle, ended after it", true}}) {
    std::set<std::uintptr_t> seen;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
      if (run.threadPerCycle)
        std::thread([&] { allocateAndFree(seen); }).join();
      else
        allocateAndFree(seen);
    }
    // Blocks other tests freed in this class may be among them; a heap that
    // dropped what it was given back would have handed out kCycles x kBlocks.
    EXPECT_LT(seen.size(), kBlocks * 3 / 2) << run.name;
  }
}

// The GUI layer's objects take the nearest 8-byte class, not the next 16-byte
// one: blocks of 104 bytes (a 64-bit tree node) lie 104 bytes apart.  Each is
// aligned for any object of its size, and none overlaps another.
TEST(SharedHeapTest, ObjectBlocksTakeTheNearestClassAndTheAlignmentTheirSizeNeeds) {
  std::vector<std::pair<void*, size_t>> blocks;
  for (int round = 0; round < 100; ++round) {
    for (size_t size = 1; size <= 264; ++size) {
      void* block = CVObjectAlloc(size);
      ASSERT_NE(block, nullptr) << size;
      const size_t rounded = (size + 7) / 8 * 8;
      const size_t alignment = rounded % 16 == 0 || size > 256 ? 16 : 8;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u) << size;
      Stamp(block, size, static_cast<std::uint8_t>(blocks.size()));
      blocks.emplace_back(block, size);
    }
  }
  for (size_t index = 0; index < blocks.size(); ++index)
    ASSERT_TRUE(HasStamp(blocks[index].first, blocks[index].second, static_cast<std::uint8_t>(index))) << index;
  for (auto [block, size] : blocks) CVObjectFree(block);

  std::vector<std::uintptr_t> nodes;
  for (int index = 0; index < 2000; ++index) nodes.push_back(reinterpret_cast<std::uintptr_t>(CVObjectAlloc(104)));
  std::sort(nodes.begin(), nodes.end());
  std::uintptr_t closest = UINTPTR_MAX;
  for (size_t index = 1; index < nodes.size(); ++index) closest = std::min(closest, nodes[index] - nodes[index - 1]);
  EXPECT_EQ(closest, 104u);
  for (std::uintptr_t node : nodes) CVObjectFree(reinterpret_cast<void*>(node));
}

}  // namespace
