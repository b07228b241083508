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
  CVRegisterHostObjects(nullptr, nullptr, nullptr);
  host::ModuleDirectory::Install(nullptr);
}

pavline::TCVFrameParam TestHost::Block(pavline::TSlotInt value, void* object, const char* text,
                                       const char* appID) const {
  pavline::TCVFrameParam block;
  block.HintWinClass = const_cast<gui::TClassDescriptor*>(&hintWindowClass_);
  block.Application = application_.get();
  block.Screen = screen_;
  block.AppID = appID;
  block.Value = value;
  block.Object = object;
  block.Text = text;
  return block;
}

RecordingModuleState& RecordingModule() {
  static LoadedLibrary module(PVTEST_RECORDING_MODULE);
  return *module.Symbol<RecordingModuleStateProc>(kRecordingModuleStateSymbol)();
}

}  // namespace pvtest
