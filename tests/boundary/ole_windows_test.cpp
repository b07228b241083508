// OLE on Windows: the library initialises it on the thread that loads it, as
// part of its start-up, and uninitialises it once at unload.
#include <gtest/gtest.h>

#include "abi/cvsharemem.h"
#include "tests/boundary/com_probe.h"
#include "tests/support/test_host.h"

namespace {

using pvtest::ComState;
using pvtest::ProbeComOnThisThread;

TEST(OleTest, TheLibraryHoldsOleOnTheLoadingThreadFromLoadToUnload) {
  pvtest::TestHost host;
  ASSERT_EQ(ProbeComOnThisThread(), ComState::NotInitialized) << "OLE was initialised before the library loaded";
  const int initsBefore = CVHostInterfaceInitCount();
  const int uninitsBefore = CVHostInterfaceUninitCount();
  {
    pvtest::LoadedLibrary library(PAVLINE_LIBRARY_PATH);
    EXPECT_EQ(ProbeComOnThisThread(), ComState::Initialized);
    EXPECT_EQ(CVHostInterfaceInitCount(), initsBefore + 1);
  }
  EXPECT_EQ(ProbeComOnThisThread(), ComState::NotInitialized) << "OLE still initialised after the library unloaded";
  EXPECT_EQ(CVHostInterfaceUninitCount(), uninitsBefore + 1);
}

}  // namespace
