/*
 * CVFuncProc copies each call's arguments into a RecordedCall and appends it to one function-local
 * static state. It then runs the test's onCall handler and either throws or answers `result`.
 * PvTestRecordingModuleState hands out that same state, so a test that loaded the module can set
 * the answer and the handler and read the calls. PvTestAllocateRecord allocates records as a
 * module would.
 */
#include "tests/support/recording_module.h"

#include <stdexcept>

#include "abi/export.h"
#include "abi/records.h"

namespace {

pvtest::RecordingModuleState& state() {
  // A function-local static is built on first use and shared by both exports.
  static pvtest::RecordingModuleState instance;
  return instance;
}

}  // namespace

extern "C" PV_DLL_EXPORT pvtest::RecordingModuleState* PvTestRecordingModuleState() {
  return &state();
}

extern "C" PV_DLL_EXPORT std::int32_t PV_STDCALL
CVFuncProc(void* hintWinClass, void* application, void* screen, const char* appID, pavline::TSlotInt value,
           void* object, const char* text) {
  pvtest::RecordedCall call;
  call.hintWinClass = hintWinClass;
  call.application = application;
  call.screen = screen;
  // A null pointer is stored as an empty string with a flag, so null and "" stay distinguishable.
  call.appIDIsNull = appID == nullptr;
  call.appID = appID != nullptr ? appID : "";
  call.value = pavline::SlotAsInt32(value);
  call.object = object;
  call.textIsNull = text == nullptr;
  call.text = text != nullptr ? text : "";
  // The call is recorded before the handler and the throw, so a failing call still appears in
  // `calls`.
  state().calls.push_back(call);
  if (state().onCall) state().onCall(call);
  // Whatever the handler did, such as filling a tree, remains when the call throws.
  if (state().throwOnCall) throw std::runtime_error("module failure");
  return state().result;
}

// Allocates a node record the way an application module does, so tests can
// show that the library releases what a module allocated.
extern "C" PV_DLL_EXPORT pavline::TPVTreeDataInfo* PvTestAllocateRecord(const char* itemID,
                                                                                               const char* typeID,
                                                                                               std::int32_t param) {
  pavline::TPVTreeDataInfo* record = pavline::AllocateTreeDataInfo();
  // A null itemID or typeID becomes an empty string. ModText1 gets a fixed text, so a test can see
  // a field the module set.
  pavline::SharedStringAssign(record->ItemID, itemID != nullptr ? itemID : "");
  pavline::SharedStringAssign(record->TypeID, typeID != nullptr ? typeID : "");
  pavline::SharedStringAssign(record->ModText1, "module text");
  record->Param = param;
  return record;
}
