// A host process for tests: its own application object, screen object and hint
// window class registered with the platform API, and a module directory that
// CVGetAppInterface consults.
#pragma once

#include <memory>
#include <string>

#include "abi/records.h"
#include "gui/application.h"
#include "host/appif/appinterface.h"
#include "host/appif/shared_library.h"
#include "tests/support/recording_module.h"

namespace pvtest {

class TestHost {
 public:
  TestHost();
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  gui::TApplication& Application() const { return *application_; }
  gui::TScreen& Screen() const { return *screen_; }
  gui::THintWindowClass HintWindowClass() const { return &hintWindowClass_; }
  host::ModuleDirectory& Modules() { return modules_; }

  // A block as the host passes it: its three objects in slots 0 to 2.
  pavline::TCVFrameParam Block(pavline::TSlotInt value = 0, void* object = nullptr, const char* text = nullptr,
                               const char* appID = nullptr) const;

 private:
  static const gui::TClassDescriptor hintWindowClass_;
  host::ModuleDirectory modules_;
  std::unique_ptr<gui::TApplication> application_;
  gui::TScreen* screen_ = nullptr;  // owned by the application object
};

// Libraries the tests load by path.
using LoadedLibrary = host::SharedLibrary;

// The recording module, loaded once more (the directory's own handle keeps it
// in memory) so the test can reach its state.
RecordingModuleState& RecordingModule();

}  // namespace pvtest
