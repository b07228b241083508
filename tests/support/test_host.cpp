/*
 * Builds a test host: an application object, a screen owned by it, and a module directory that
 * registers the recording module as "REC". All three are handed to the platform API through
 * CVRegisterHostObjects. Block packs the same objects into a frame parameter.
 */
#include "tests/support/test_host.h"

#include "abi/cvplatformapi.h"

namespace pvtest {

const gui::TClassDescriptor TestHost::hintWindowClass_{"TTestHostHintWindow", nullptr};

TestHost::TestHost() : application_(std::make_unique<gui::TApplication>(nullptr)) {
  screen_ = new gui::TScreen(application_.get());
  modules_.Register("REC", PVTEST_RECORDING_MODULE);
  host::ModuleDirectory::Install(&modules_);
  CVRegisterHostObjects(application_.get(), screen_, const_cast<gui::TClassDescriptor*>(&hintWindowClass_));
}

TestHost::~TestHost() {
  // Unregisters in the body, before application_ is destroyed as a member, so the platform API is
  // never left holding its pointer.
  CVRegisterHostObjects(nullptr, nullptr, nullptr);
  host::ModuleDirectory::Install(nullptr);
}

pavline::TCVFrameParam TestHost::Block(pavline::TSlotInt value, void* object, const char* text,
                                       const char* appID) const {
  const pavline::THostObjects host{const_cast<gui::TClassDescriptor*>(&hintWindowClass_), application_.get(), screen_};
  return pavline::MakeFrameParam(host, appID, value, object, text);
}

RecordingModuleState& RecordingModule() {
  // A function-local static, so the library is loaded once per process.
  static LoadedLibrary module(PVTEST_RECORDING_MODULE);
  return *module.Symbol<RecordingModuleStateProc>(kRecordingModuleStateSymbol)();
}

}  // namespace pvtest
