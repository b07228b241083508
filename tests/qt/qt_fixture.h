// A host with real windows for the tests: the Qt widget set installed for the
// process, a form on the offscreen screen with a panel in it, libPavline.so
// loaded with dlopen, the demo module filling trees from the demo tables of a
// real SQLite database.
#pragma once

#include <gtest/gtest.h>

#include <QTreeView>
#include <memory>
#include <string>
#include <vector>

#include "abi/records.h"
#include "gui/forms.h"
#include "gui/image_list.h"
#include "gui/tree_view.h"
#include "tests/support/test_database.h"
#include "tests/support/test_host.h"
#include "widgetset/qt/qt_widget_set.h"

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

// Lets Qt lay out and paint what changed.
void SettleQt();

class QtHostTest : public ::testing::Test {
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
  QTreeView* ViewOf(const gui::TTreeView& tree) const { return widgets_->TreeWidget(tree); }
  static void Settle() { SettleQt(); }

  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<TestHost> host_;
  std::unique_ptr<pvqt::TQtWidgetSet> widgets_;
  std::unique_ptr<LoadedLibrary> library_;
  std::unique_ptr<DemoModuleLog> log_;
  std::vector<gui::TForm*> forms_;
  std::size_t heapBlocksAtStart_ = 0;
};

// Every row of `view` under `parent`, depth first, as "<level><caption>
// [image N] [+] [*]" lines: the image shown, expanded, current.  Rows under a
// collapsed row are left out, as the view shows them.
std::vector<std::string> ViewRows(const QTreeView& view, const gui::TImageList* images);
// The same lines from the component tree, for the nodes a user sees.
std::vector<std::string> ComponentRows(const gui::TTreeView& tree);

}  // namespace pvtest
