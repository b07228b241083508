// Fifty cycles of a tree's life through the exports on each engine: after
// every cycle the shared heap's blocks and bytes and the registry's live
// components are exactly where they were before the first.
#include <gtest/gtest.h>

#include <exception>

#include "tests/support/engine_test.h"
#include "tests/support/soak_rig.h"

namespace pvtest {
namespace {

constexpr int kCycles = 50;

class SoakTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (!TestDatabase::EngineAvailable(GetParam()))
      GTEST_SKIP() << "PAVLINE_PG_URI is not set (run under scripts/with-postgres.sh)";
  }
};

TEST_P(SoakTest, EveryCycleGivesBackWhatItTook) {
  SoakRig rig(GetParam());
  const SoakCounters start = SoakRig::Counters();
  for (int cycle = 1; cycle <= kCycles; ++cycle) {
    try {
      rig.RunCycle();
    } catch (const std::exception& error) {
      FAIL() << error.what();
    }
    const SoakCounters now = SoakRig::Counters();
    ASSERT_EQ(now.heapBlocks, start.heapBlocks) << "cycle " << cycle;
    ASSERT_EQ(now.heapBytes, start.heapBytes) << "cycle " << cycle;
    ASSERT_EQ(now.liveObjects, start.liveObjects) << "cycle " << cycle;
  }
}

PVTEST_ALL_ENGINES(SoakTest);

}  // namespace
}  // namespace pvtest
