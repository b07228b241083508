// A host with windows for the tests: a widget set installed for the process,
// forms on the screen with a client-aligned panel each, the library loaded by
// the platform's loader, the demo module filling trees from the demo tables of
// a real SQLite database.  A window system's fixture derives from it with its
// widget set and the way it lets queued work (paints, deferred updates) run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "abi/records.h"
#include "gui/forms.h"
#include "gui/tree_view.h"
#include "gui/widget_set.h"
#include "tests/support/test_database.h"
#include "tests/support/test_host.h"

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

class WindowedHostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Clears every tree as a host does before it closes its windows, then
  // checks that the node records went back to the shared heap.
  void TearDown() override;

  // The widget set to install for the test; made after the host.
  virtual std::unique_ptr<gui::IWidgetSet> MakeWidgetSet() = 0;
  // Lets what the window system queued run.
  virtual void LetQueuedWorkRun() = 0;

  std::int32_t Load(int kind, const char* formID, gui::TPanel* panel);
  std::int32_t Save(const char* formID, gui::TPanel* panel);
  std::int32_t Expand(const char* level, gui::TPanel* panel);
  std::int32_t Clear(gui::TPanel* panel);

  // The five exports, each called once with `panel` on a thread that is not
  // the windows' own (LoadPavline with kind 110 and form 11, SavePavline with
  // form 11, ExpandPavlineTree to level 1): what each answered, and the
  // diagnostics they reported, in order.
  struct ForeignThreadCalls {
    std::vector<std::int32_t> answers;
    std::vector<std::string> diagnostics;
  };
  ForeignThreadCalls CallEveryExportOnAnotherThread(gui::TPanel* panel);
  // The windows belong to the thread that made them: a tree open in a panel,
  // every export called from another thread answers -1 with its diagnostic,
  // and the tree and a new panel stay as they were.  Each window system's
  // tests run it with their widget set.
  void ExpectCallsFromAnotherThreadRefused();

  // A new form of 320 x 480 at (20, formTop_) with a client-aligned panel.
  gui::TPanel* NewPanel(const std::string& name);
  gui::TTreeView* TreeIn(const gui::TWinControl& panel) const;

  int formTop_ = 20;
  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<TestHost> host_;
  std::unique_ptr<gui::IWidgetSet> widgetSet_;
  std::unique_ptr<LoadedLibrary> library_;
  std::unique_ptr<DemoModuleLog> log_;
  std::vector<gui::TForm*> forms_;
  std::size_t heapBlocksAtStart_ = 0;

 private:
  std::int32_t CallExport(const char* name, int kind, gui::TPanel* panel, const char* text);
};

}  // namespace pvtest
