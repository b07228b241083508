// The live-object registry: any address a module enters is live until it is
// taken out, whether it is the start of a shared-heap block (tree nodes), an
// address inside one, or memory of the system allocator or the stack.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "abi/cvsharemem.h"

namespace {

struct FreeObjectBlock {
  void operator()(void* block) const { CVObjectFree(block); }
};
using ObjectBlock = std::unique_ptr<char, FreeObjectBlock>;

ObjectBlock NewObjectBlock(size_t size) { return ObjectBlock(static_cast<char*>(CVObjectAlloc(size))); }

struct FreeSystemBlock {
  void operator()(void* block) const { std::free(block); }
};

// Registers, registers again, takes out and takes out again, checking the
// answer and the count at each step.
void ExpectRegistersOnce(const void* address, const std::string& what) {
  SCOPED_TRACE(what);
  const size_t before = CVLiveObjectCount();
  EXPECT_FALSE(CVIsLiveObject(address));
  CVRegisterObject(address);
  EXPECT_TRUE(CVIsLiveObject(address));
  EXPECT_EQ(CVLiveObjectCount(), before + 1);
  CVRegisterObject(address);
  EXPECT_EQ(CVLiveObjectCount(), before + 1);
  CVUnregisterObject(address);
  EXPECT_FALSE(CVIsLiveObject(address));
  EXPECT_EQ(CVLiveObjectCount(), before);
  CVUnregisterObject(address);
  EXPECT_EQ(CVLiveObjectCount(), before);
}

TEST(ObjectRegistryTest, EveryKindOfAddressIsLiveFromRegistrationToRemoval) {
  ObjectBlock small = NewObjectBlock(16);
  ObjectBlock node = NewObjectBlock(112);
  ObjectBlock largestSmall = NewObjectBlock(256);
  ObjectBlock large = NewObjectBlock(1000);
  std::unique_ptr<void, FreeSystemBlock> system(std::malloc(64));
  void* shared = CVShareAlloc(48);
  int onStack = 0;
  const std::vector<std::pair<const void*, std::string>> cases{
      {small.get(), "16-byte object block"},
      {node.get(), "node-sized object block"},
      {largestSmall.get(), "largest small object block"},
      {large.get(), "large object block"},
      {node.get() + 16, "inside an object block"},
      {node.get() + 8, "inside an object block, off the granule"},
      {shared, "shared block"},
      {system.get(), "system allocator"},
      {&onStack, "stack"},
  };
  for (const auto& [address, what] : cases) ExpectRegistersOnce(address, what);
  CVShareFree(shared);
}

// Registering a block says nothing of its neighbours or of addresses inside
// it, and the other way round.
TEST(ObjectRegistryTest, ABlockAndTheAddressesAroundItAreSeparate) {
  std::vector<ObjectBlock> blocks;
  for (int index = 0; index < 3; ++index) blocks.push_back(NewObjectBlock(112));
  const size_t before = CVLiveObjectCount();
  char* middle = blocks[1].get();
  CVRegisterObject(middle);
  for (const ObjectBlock& block : blocks) EXPECT_EQ(CVIsLiveObject(block.get()), block.get() == middle);
  EXPECT_FALSE(CVIsLiveObject(middle + 16));
  CVRegisterObject(middle + 16);
  CVUnregisterObject(middle);
  EXPECT_FALSE(CVIsLiveObject(middle));
  EXPECT_TRUE(CVIsLiveObject(middle + 16));
  CVUnregisterObject(middle + 16);
  EXPECT_EQ(CVLiveObjectCount(), before);
}

// Many blocks over many slabs, as a large tree's nodes are: each block's
// state is its own after a batch takes out every other one.
TEST(ObjectRegistryTest, ABatchRemovalOverManySlabsTakesOutExactlyItsBlocks) {
  constexpr int kBlocks = 5000;  // about nine slabs of node-sized blocks
  std::vector<ObjectBlock> blocks;
  const size_t before = CVLiveObjectCount();
  for (int index = 0; index < kBlocks; ++index) {
    blocks.push_back(NewObjectBlock(112));
    CVRegisterObject(blocks.back().get());
  }
  EXPECT_EQ(CVLiveObjectCount(), before + kBlocks);
  std::vector<const void*> odd;
  for (int index = 1; index < kBlocks; index += 2) odd.push_back(blocks[static_cast<size_t>(index)].get());
  CVUnregisterObjects(odd.data(), odd.size());
  EXPECT_EQ(CVLiveObjectCount(), before + kBlocks / 2);
  for (int index = 0; index < kBlocks; ++index)
    ASSERT_EQ(CVIsLiveObject(blocks[static_cast<size_t>(index)].get()), index % 2 == 0) << index;
  for (int index = 0; index < kBlocks; index += 2) CVUnregisterObject(blocks[static_cast<size_t>(index)].get());
  EXPECT_EQ(CVLiveObjectCount(), before);
}

}  // namespace
