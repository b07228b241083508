// Loading and unloading the library in a host process.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "abi/cvsharemem.h"
#include "tests/support/test_host.h"

namespace {

// The first call, made without a buffer, gives the size; one more byte is added for the
// terminator. c_str() stops at the first NUL, so the terminator never becomes a line.
std::vector<std::string> JournalEvents() {
  std::string text(CVJournalRead(nullptr, 0) + 1, '\0');
  CVJournalRead(text.data(), text.size());
  std::vector<std::string> events;
  std::istringstream lines(text.c_str());
  for (std::string line; std::getline(lines, line);) events.push_back(line);
  return events;
}

// Load runs heap, GUI, host interface, then environment attach; unload runs the same four steps in
// reverse. The host's own application and screen outlive the library.
TEST(LibraryLoadTest, LoadAndUnloadRunTheirSequencesInOrder) {
  pvtest::TestHost host;
  const size_t liveBefore = CVLiveObjectCount();
  const int initsBefore = CVHostInterfaceInitCount();
  const int uninitsBefore = CVHostInterfaceUninitCount();
  // The journal is cleared just before loading, so only the load's events are compared.
  CVJournalClear();

  pvtest::LoadedLibrary library(PAVLINE_LIBRARY_PATH);
  EXPECT_EQ(JournalEvents(), (std::vector<std::string>{"pavline:load-heap", "pavline:load-gui",
                                                       "host-interface:initialize", "pavline:env-attach"}));
  EXPECT_EQ(CVHostInterfaceInitCount(), initsBefore + 1);
  // The library's own application and screen objects exist while it is loaded.
  EXPECT_EQ(CVLiveObjectCount(), liveBefore + 2);

  // Cleared again so that the unload's events are read alone.
  CVJournalClear();
  library.Close();
  EXPECT_EQ(JournalEvents(), (std::vector<std::string>{"pavline:env-detach", "host-interface:uninitialize",
                                                       "pavline:unload-gui", "pavline:unload-heap"}));
  EXPECT_EQ(CVHostInterfaceUninitCount(), uninitsBefore + 1);
  EXPECT_EQ(CVLiveObjectCount(), liveBefore);
  EXPECT_TRUE(CVIsLiveObject(&host.Application()));
  EXPECT_TRUE(CVIsLiveObject(&host.Screen()));
}

// Threads the host starts and ends while the library is loaded (on Windows the
// loader tells the library of each) change nothing of its state.
TEST(LibraryLoadTest, ThreadsStartedAndEndedWhileLoadedChangeNothing) {
  pvtest::TestHost host;
  pvtest::LoadedLibrary library(PAVLINE_LIBRARY_PATH);
  // Counted after load, so any change could only come from the threads.
  const size_t liveBefore = CVLiveObjectCount();
  CVJournalClear();
  std::thread([] {}).join();
  std::thread([] {}).join();
  EXPECT_EQ(JournalEvents(), std::vector<std::string>{});
  EXPECT_EQ(CVLiveObjectCount(), liveBefore);
  CVJournalClear();
  library.Close();
  EXPECT_EQ(JournalEvents(), (std::vector<std::string>{"pavline:env-detach", "host-interface:uninitialize",
                                                       "pavline:unload-gui", "pavline:unload-heap"}));
}

// Neither the plain name of the call helper nor the three C++ mangled names resolve in the loaded
// library.
TEST(LibraryLoadTest, InnerRoutinesAreNotExported) {
  pvtest::TestHost host;
  pvtest::LoadedLibrary library(PAVLINE_LIBRARY_PATH);
  for (const char* name : {"CallAppFuncProc", "_ZN7pavline18InstallHostObjectsERKNS_13TCVFrameParamE",
                           "_ZN7pavline14LibraryEnvProcEi", "_ZN3gui11ApplicationEv"})
    EXPECT_EQ(library.Find(name), nullptr) << name;
}

}  // namespace
