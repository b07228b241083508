// Calls into application modules through the host's procedure lookup.
#include <gtest/gtest.h>

#include "abi/cvappinterface.h"
#include "hostcall/host_interface.h"
#include "tests/support/test_host.h"

namespace {

// Each test starts and ends with the recording module's shared state reset, and binds the
// host-interface layer to CVGetAppInterface as its lookup. TearDown uninitialises that layer
// before the final reset, so no recorded call or lookup carries over into the next test.
class HostCallTest : public ::testing::Test {
 protected:
  // The module-call step on its own, bound to this host's lookup as the
  // library's start-up binds it.
  void SetUp() override {
    module_.Reset();
    pavline::HostInterfaceInitialize({&CVGetAppInterface, nullptr, nullptr});
  }
  void TearDown() override {
    pavline::HostInterfaceUninitialize();
    module_.Reset();
  }

  pvtest::TestHost host_;
  // A reference to state that every test shares, which is why both SetUp and TearDown reset it.
  pvtest::RecordingModuleState& module_ = pvtest::RecordingModule();
};

struct ResultCase {
  std::int32_t answer;
  bool expected;
};

// Parameterised over the number the module returns, paired with whether that number should count
// as success.
class HostCallResultTest : public HostCallTest, public ::testing::WithParamInterface<ResultCase> {};

// CallAppFuncProc returns an error that reads false on success, so the negated ErrorToBool is
// compared with expected: 1 succeeds, while 0, 2 and -1 fail. In every case the module is called
// exactly once.
TEST_P(HostCallResultTest, OnlyExactlyOneIsSuccess) {
  module_.result = GetParam().answer;
  const pavline::TCVFrameParam record = host_.Block(7, nullptr, "1", "REC");
  EXPECT_EQ(!support::ErrorToBool(pavline::CallAppFuncProc(record, pavline::kModuleProcName)), GetParam().expected);
  EXPECT_EQ(module_.calls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, HostCallResultTest,
                         ::testing::Values(ResultCase{1, true}, ResultCase{0, false}, ResultCase{2, false},
                                           ResultCase{-1, false}));

TEST_F(HostCallTest, ModuleReceivesExactlyTheSevenSlotsInOrder) {
  int node = 0;
  // A negative value, a real object pointer and text with separators in it show that each slot
  // reaches the module unchanged.
  const pavline::TCVFrameParam record = host_.Block(-123456, &node, "0@&@-5", "REC");
  ASSERT_FALSE(pavline::CallAppFuncProc(record, pavline::kModuleProcName));
  ASSERT_EQ(module_.calls.size(), 1u);
  const pvtest::RecordedCall& call = module_.calls.front();
  // The hint class, application and screen come from the block, which the test host filled with
  // its own objects.
  EXPECT_EQ(call.hintWinClass, record.HintWinClass);
  EXPECT_EQ(call.application, &host_.Application());
  EXPECT_EQ(call.screen, &host_.Screen());
  EXPECT_EQ(call.appID, "REC");
  EXPECT_EQ(call.value, -123456);
  EXPECT_EQ(call.object, &node);
  EXPECT_EQ(call.text, "0@&@-5");
}

TEST_F(HostCallTest, NullTextSlotReachesTheModuleAsNull) {
  ASSERT_FALSE(pavline::CallAppFuncProc(host_.Block(0, nullptr, nullptr, "REC"), pavline::kModuleProcName));
  ASSERT_EQ(module_.calls.size(), 1u);
  EXPECT_TRUE(module_.calls.front().textIsNull);
}

// The error text names the module ID, the procedure, slot 6 and its text, then the module's own
// message.
TEST_F(HostCallTest, ModuleThatThrowsFailsWithItsText) {
  module_.throwOnCall = true;
  support::TError error = pavline::CallAppFuncProc(host_.Block(0, nullptr, "2", "REC"), pavline::kModuleProcName);
  EXPECT_EQ(error.TakeCause(), R"(module "REC" (CVFuncProc, slot 6 "2") raised: module failure)");
  EXPECT_EQ(module_.calls.size(), 1u);
}

// Lookups are cleared first, so the single recorded lookup is this call's own. It goes unanswered,
// yet CallAppFuncProc reports no error and calls nothing.
TEST_F(HostCallTest, UnknownModuleIsNotAFailureAndNothingIsCalled) {
  host_.Modules().ClearLookups();
  EXPECT_FALSE(pavline::CallAppFuncProc(host_.Block(0, nullptr, "2", "NOSUCH"), pavline::kModuleProcName));
  EXPECT_TRUE(module_.calls.empty());
  ASSERT_EQ(host_.Modules().Lookups().size(), 1u);
  EXPECT_EQ(host_.Modules().Lookups()[0].appID, "NOSUCH");
  EXPECT_FALSE(host_.Modules().Lookups()[0].answered);
}

TEST_F(HostCallTest, ModuleWithoutTheProcedureIsNotAFailure) {
  EXPECT_FALSE(pavline::CallAppFuncProc(host_.Block(0, nullptr, "2", "REC"), "NoSuchProc"));
  EXPECT_TRUE(module_.calls.empty());
}

// Null and empty IDs both reach the lookup as null. Every lookup uses selector 1 and the name
// "CVFuncProc". ConsumeError drops each call's error because only the lookups are checked here.
TEST_F(HostCallTest, LookupGetsNullForAnEmptyIDAndAlwaysSelectorOne) {
  host_.Modules().ClearLookups();
  for (const char* appID : {static_cast<const char*>(nullptr), "", "REC"})
    support::ConsumeError(pavline::CallAppFuncProc(host_.Block(0, nullptr, "1", appID), pavline::kModuleProcName));
  const auto& lookups = host_.Modules().Lookups();
  ASSERT_EQ(lookups.size(), 3u);
  EXPECT_TRUE(lookups[0].appIDIsNull);
  EXPECT_TRUE(lookups[1].appIDIsNull);
  EXPECT_FALSE(lookups[2].appIDIsNull);
  for (const auto& lookup : lookups) {
    EXPECT_EQ(lookup.selector, 1);
    EXPECT_EQ(lookup.procName, "CVFuncProc");
  }
}

// MakeNodeCallRecord is given no ID, yet it fills the application, screen and hint class from the
// host and passes the value and object through.
TEST_F(HostCallTest, CallRecordForANodeAsksTheHostForItsObjects) {
  int node = 0;
  const pavline::TCVFrameParam record = pavline::MakeNodeCallRecord(nullptr, 9, &node, "1");
  EXPECT_EQ(record.Application, &host_.Application());
  EXPECT_EQ(record.Screen, &host_.Screen());
  EXPECT_EQ(record.HintWinClass, host_.HintWindowClass());
  ASSERT_NE(record.AppID, nullptr);  // an empty ID travels as empty text, never null
  EXPECT_STREQ(record.AppID, "");
  EXPECT_EQ(record.Value, 9);
  EXPECT_EQ(record.Object, &node);
}

}  // namespace
