// The tests' host with real windows on Qt's offscreen screen, and the rows a
// view shows against the component's.
#pragma once

#include <QTreeView>
#include <memory>
#include <string>
#include <vector>

#include "gui/image_list.h"
#include "gui/tree_view.h"
#include "tests/support/windowed_host_test.h"
#include "widgetset/qt/qt_widget_set.h"

namespace pvtest {

void SettleQt();

// The windowed host of the tests with the Qt widget set.
class QtHostTest : public WindowedHostTest {
 protected:
  std::unique_ptr<gui::IWidgetSet> MakeWidgetSet() override {
    auto widgets = std::make_unique<pvqt::TQtWidgetSet>();
    widgets_ = widgets.get();
    return widgets;
  }
  void LetQueuedWorkRun() override { SettleQt(); }

  QTreeView* ViewOf(const gui::TTreeView& tree) const { return widgets_->TreeWidget(tree); }
  static void Settle() { SettleQt(); }

  pvqt::TQtWidgetSet* widgets_ = nullptr;  // the installed widget set, owned by the base
};

std::vector<std::string> ViewRows(const QTreeView& view, const gui::TImageList* images);
// The same lines from the component tree, for the nodes a user sees.
std::vector<std::string> ComponentRows(const gui::TTreeView& tree);

}  // namespace pvtest
