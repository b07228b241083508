// A host with native windows for the tests: the Win32 widget set installed
// for the process, a form on the Xvfb screen with a panel in it, Pavline.dll
// loaded by the Windows loader, the demo module filling trees from the demo
// tables of a real SQLite database.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "abi/records.h"
#include "gui/forms.h"
#include "gui/tree_view.h"
#include "tests/support/test_database.h"
#include "tests/support/test_host.h"
#include "widgetset/win32/win32_widget_set.h"
#include "tests/win32/win32_probe.h"

namespace pvtest {

// The demo module's call log, read through its exports.
class DemoModuleLog {
 public:
  DemoModuleLog();
  // The calls since the last Take, one line each.
  std::vector<std::string> Take();

 private:
  LoadedLibrary module_;
};

int CountContaining(const std::vector<std::string>& lines, const std::string& text);

class Win32HostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::int32_t Load(int kind, const char* formID, gui::TPanel* panel);
  std::int32_t Save(const char* formID, gui::TPanel* panel);
  std::int32_t Expand(const char* level, gui::TPanel* panel);
  std::int32_t Clear(gui::TPanel* panel);

  // A new form of 320 x 480 on the screen with a client-aligned panel.
  gui::TPanel* NewPanel(const std::string& name);
  gui::TTreeView* TreeIn(const gui::TWinControl& panel) const;
  HWND WindowOf(const gui::TWinControl& control) const { return widgets_->Window(control); }

  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<TestHost> host_;
  std::unique_ptr<pvwin32::TWin32WidgetSet> widgets_;
  std::unique_ptr<LoadedLibrary> library_;
  std::unique_ptr<DemoModuleLog> log_;
  std::vector<gui::TForm*> forms_;
  std::size_t heapBlocksAtStart_ = 0;
};

}  // namespace pvtest
