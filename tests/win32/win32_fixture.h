// The tests' host with native windows on the Xvfb screen (Pavline.dll loaded
// by the Windows loader).
#pragma once

#include <memory>

#include "tests/support/windowed_host_test.h"
#include "tests/win32/win32_probe.h"
#include "widgetset/win32/win32_widget_set.h"

namespace pvtest {

// The windowed host of the tests with the Win32 widget set.
class Win32HostTest : public WindowedHostTest {
 protected:
  Win32HostTest() { formTop_ = 40; }

  std::unique_ptr<gui::IWidgetSet> MakeWidgetSet() override {
    auto widgets = std::make_unique<pvwin32::TWin32WidgetSet>();
    widgets_ = widgets.get();
    return widgets;
  }
  void LetQueuedWorkRun() override { PumpMessages(); }

  HWND WindowOf(const gui::TWinControl& control) const { return widgets_->Window(control); }

  pvwin32::TWin32WidgetSet* widgets_ = nullptr;  // the installed widget set, owned by the base
};

}  // namespace pvtest
