// A real application module for tests: its "CVFuncProc" records every call it
// receives and answers what the test asks for.  Tests reach its state through
// the exported accessor below after loading it with dlopen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pvtest {

struct RecordedCall {
  void* hintWinClass = nullptr;
  void* application = nullptr;
  void* screen = nullptr;
  bool appIDIsNull = false;
  std::string appID;
  std::int32_t value = 0;
  void* object = nullptr;
  bool textIsNull = false;
  std::string text;
};

struct RecordingModuleState {
  std::vector<RecordedCall> calls;
  std::int32_t result = 1;    // what CVFuncProc answers
  bool throwOnCall = false;   // raise instead of answering
  // Runs inside the call before it answers, e.g. to fill the tree it was given.
  std::function<void(const RecordedCall&)> onCall;

  void Reset() {
    calls.clear();
    result = 1;
    throwOnCall = false;
    onCall = nullptr;
  }
};

using RecordingModuleStateProc = RecordingModuleState* (*)();
inline constexpr const char* kRecordingModuleStateSymbol = "PvTestRecordingModuleState";
// TPVTreeDataInfo* (const char* itemID, const char* typeID, std::int32_t param):
// a record allocated by the module, as modules do for the nodes they add.
inline constexpr const char* kAllocateRecordSymbol = "PvTestAllocateRecord";

}  // namespace pvtest
