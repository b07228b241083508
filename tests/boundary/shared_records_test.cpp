// Shared strings and node records: the header layout of the contract, counting,
// constants, and release of what another module allocated.
#include <gtest/gtest.h>

#include <cstring>

#include "abi/records.h"
#include "abi/cvsharemem.h"
#include "tests/support/test_host.h"

namespace {

using pavline::SharedString;

// Snapshots the shared heap's live blocks and bytes when built; comparing a freshly built one with
// it shows that everything came back.
struct HeapCounters {
  size_t blocks = CVShareLiveBlocks();
  size_t bytes = CVShareLiveBytes();
  bool operator==(const HeapCounters&) const = default;
};

// The characters follow an 8-byte header: a 32-bit count at -8 and a 32-bit length at -4. A new
// string has count 1, its length is the strlen byte count rather than a character count, and a
// terminator follows.
TEST(SharedStringTest, HeaderHoldsCountAndLengthBeforeTheCharacters) {
  char* text = pavline::SharedStringCreate("宋体 tree");
  const auto* header = reinterpret_cast<const unsigned char*>(text) - 8;
  std::int32_t count = 0;
  std::int32_t length = 0;
  std::memcpy(&count, header, 4);
  std::memcpy(&length, header + 4, 4);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(length, static_cast<std::int32_t>(std::strlen("宋体 tree")));
  EXPECT_EQ(text[length], '\0');
  EXPECT_STREQ(text, "宋体 tree");
  pavline::SharedStringRelease(text);
}

// Empty text allocates nothing: Create returns null, and a SharedString of "" still gives "" from
// c_str() rather than null.
TEST(SharedStringTest, EmptyTextIsTheNullPointer) {
  const HeapCounters before;
  EXPECT_EQ(pavline::SharedStringCreate(""), nullptr);
  SharedString empty{""};
  EXPECT_TRUE(empty.empty());
  EXPECT_STREQ(empty.c_str(), "");
  EXPECT_EQ(HeapCounters{}, before);
}

// Copies share one block and raise its count: 1, then 2, then 3 with third, and back to 2 when
// third leaves scope. The live block count rises by one only, and the block is freed with the last
// reference.
TEST(SharedStringTest, CopiesShareOneBlockUntilTheLastReferenceGoes) {
  const HeapCounters before;
  {
    SharedString original{"PV_VERO_GHSJFF"};
    EXPECT_EQ(CVShareLiveBlocks(), before.blocks + 1);
    SharedString copy = original;
    EXPECT_EQ(copy.data(), original.data());
    EXPECT_EQ(pavline::SharedStringRefCount(original.data()), 2);
    {
      SharedString third = copy;
      EXPECT_EQ(pavline::SharedStringRefCount(original.data()), 3);
    }
    EXPECT_EQ(pavline::SharedStringRefCount(original.data()), 2);
    EXPECT_EQ(CVShareLiveBlocks(), before.blocks + 1);
  }
  EXPECT_EQ(HeapCounters{}, before);
}

// A constant string lives outside the heap with count -1 and is never counted
// or released.
struct ConstantString {
  // chars directly follows the header, as a heap string's characters follow theirs, so text() can
  // be handed to the shared-string functions. Its length is 5 for "CONST".
  pavline::SharedStringHeader header{pavline::kConstantStringCount, 5};
  char chars[6] = "CONST";
  char* text() { return chars; }
};

// One AddRef and two Releases leave the count at the constant marker and the heap unchanged.
TEST(SharedStringTest, ConstantsAreNeverCountedOrReleased) {
  ConstantString constant;
  const HeapCounters before;
  pavline::SharedStringAddRef(constant.text());
  pavline::SharedStringRelease(constant.text());
  pavline::SharedStringRelease(constant.text());
  EXPECT_EQ(constant.header.RefCount, pavline::kConstantStringCount);
  EXPECT_EQ(pavline::SharedStringView(constant.text()), "CONST");
  EXPECT_EQ(HeapCounters{}, before);
}

// The new record is compared byte for byte with a value-initialised one.
TEST(TreeDataInfoTest, NewRecordIsZeroed) {
  pavline::TPVTreeDataInfo* record = pavline::AllocateTreeDataInfo();
  const pavline::TPVTreeDataInfo zero{};
  EXPECT_EQ(std::memcmp(record, &zero, sizeof zero), 0);
  pavline::ReleaseTreeDataInfo(record);
}

// The recording module allocates the record and its strings, and the library releases them. The
// heap counters returning to their starting values shows that the strings are freed along with the
// record.
TEST(TreeDataInfoTest, RecordAllocatedByAModuleIsReleasedByTheLibrary) {
  pvtest::LoadedLibrary module(PVTEST_RECORDING_MODULE);
  using AllocateProc = pavline::TPVTreeDataInfo* (*)(const char*, const char*, std::int32_t);
  const auto allocate = module.Symbol<AllocateProc>(pvtest::kAllocateRecordSymbol);

  const HeapCounters before;
  pavline::TPVTreeDataInfo* record = allocate("F001", "DEMO_QUERY", 42);
  EXPECT_EQ(CVShareLiveBlocks(), before.blocks + 4);  // record, ItemID, TypeID, ModText1
  EXPECT_EQ(pavline::SharedStringView(record->TypeID), "DEMO_QUERY");
  EXPECT_EQ(record->Param, 42);
  pavline::ReleaseTreeDataInfo(record);
  EXPECT_EQ(HeapCounters{}, before);
}

// Release frees the heap string in ItemID and the record, while the constant in TypeID keeps its
// count and characters.
TEST(TreeDataInfoTest, ReleasingLeavesConstantStringsUntouched) {
  ConstantString constant;
  const HeapCounters before;
  pavline::TPVTreeDataInfo* record = pavline::AllocateTreeDataInfo();
  record->TypeID = constant.text();
  pavline::SharedStringAssign(record->ItemID, "item");
  pavline::ReleaseTreeDataInfo(record);
  EXPECT_EQ(constant.header.RefCount, pavline::kConstantStringCount);
  EXPECT_STREQ(constant.chars, "CONST");
  EXPECT_EQ(HeapCounters{}, before);
}

// CopyOf copies the object pointer and value as they are but takes its own copy of the text, so
// changing formID afterwards leaves copy.Text at "007".
TEST(FrameInfoTest, CopyKeepsSlotsAndOwnsTheText) {
  pavline::TCVFrameParam block;
  int panel = 0;
  std::string formID = "007";
  block.Value = 130;
  block.Object = &panel;
  block.Text = formID.c_str();
  const pavline::TCVFrameInfo copy = pavline::TCVFrameInfo::CopyOf(block);
  formID.assign("999");
  EXPECT_EQ(copy.Object, &panel);
  EXPECT_EQ(copy.Value, 130);
  EXPECT_EQ(copy.Text.view(), "007");
}

// A null text slot reads as "" both in a copy and through TextOrEmpty.
TEST(FrameInfoTest, NullTextReadsAsEmpty) {
  const pavline::TCVFrameInfo copy = pavline::TCVFrameInfo::CopyOf(pavline::TCVFrameParam{});
  EXPECT_STREQ(copy.Text.c_str(), "");
  EXPECT_STREQ(pavline::TextOrEmpty(nullptr), "");
}

// TCVFrameParam is seven pointer-sized slots and TPVTreeDataInfo eight, which is 28 and 32 bytes
// on 32-bit x86. The sizes are also recorded as test properties and printed.
TEST(RecordLayoutTest, SlotsArePointerSizedAndInContractOrder) {
  EXPECT_EQ(sizeof(pavline::TCVFrameParam), 7 * sizeof(void*));
  EXPECT_EQ(sizeof(pavline::TPVTreeDataInfo), 8 * sizeof(void*));
#if defined(__i386__)
  EXPECT_EQ(sizeof(pavline::TCVFrameParam), 28u);
  EXPECT_EQ(sizeof(pavline::TCVFrameInfo), 28u);
  EXPECT_EQ(sizeof(pavline::TPVTreeDataInfo), 32u);
#endif
  RecordProperty("TCVFrameParam_bytes", static_cast<int>(sizeof(pavline::TCVFrameParam)));
  RecordProperty("TPVTreeDataInfo_bytes", static_cast<int>(sizeof(pavline::TPVTreeDataInfo)));
  std::printf("record sizes: TCVFrameParam %zu, TCVFrameInfo %zu, TPVTreeDataInfo %zu bytes\n",
              sizeof(pavline::TCVFrameParam), sizeof(pavline::TCVFrameInfo), sizeof(pavline::TPVTreeDataInfo));
}

}  // namespace
