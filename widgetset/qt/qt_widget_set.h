// The Qt 6 widget set: real windows for the component layer.
//
// Forms become top-level widgets (or whatever the host places them in),
// panels and frames plain child widgets with the components' bounds, tree
// views a QTreeView over a model that reads the components' nodes directly.
// The components stay the model: every change reaches the widgets through
// the mirror calls, and the user's input reaches the components only through
// their own entry points (mouse-down, double-click, expansion), so their
// events fire as they do headless.
//
// A QApplication must exist before the widget set is created and outlive it.
// Presentations are released with deleteLater, so a component that goes
// while Qt is still inside one of its widgets' event handlers (a module that
// destroys the panel from a menu pick) never pulls the widget from under Qt.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "gui/widget_set.h"
#include "widgetset/qt/qt_api.h"

class QMenu;
class QTreeView;
class QWidget;

namespace gui {
class TForm;
class TTBPopupMenu;
class TTreeView;
class TWinControl;
}  // namespace gui

namespace pvqt {

class PVQT_API TQtWidgetSet final : public gui::IWidgetSet {
 public:
  // Sets up the font substitutes the form descriptions need (see
  // qt_fonts.h) and needs a QApplication.
  TQtWidgetSet();
  // Takes the presentation away from every control it still presents.
  ~TQtWidgetSet() override;
  TQtWidgetSet(const TQtWidgetSet&) = delete;
  TQtWidgetSet& operator=(const TQtWidgetSet&) = delete;

  // ---- gui::IWidgetSet -------------------------------------------------------------
  void* CreateHandle(gui::TWinControl& control, gui::TWidgetKind kind) override;
  void DestroyHandle(gui::TWinControl& control, void* handle) override;
  void ControlChanged(gui::TWinControl& control, gui::TControlChange change) override;
  void TreeNodeInserting(gui::TTreeView& tree, gui::TTreeNode* parent, int index) override;
  void TreeNodeInserted(gui::TTreeView& tree, gui::TTreeNode& node) override;
  void TreeNodeRemoving(gui::TTreeView& tree, gui::TTreeNode& node) override;
  void TreeNodeRemoved(gui::TTreeView& tree, gui::TTreeNode* parent, int index) override;
  void TreeNodeMoving(gui::TTreeView& tree, gui::TTreeNode& node, gui::TTreeNode* newParent, int index) override;
  void TreeNodeMoved(gui::TTreeView& tree, gui::TTreeNode& node) override;
  void TreeNodesChanging(gui::TTreeView& tree) override;
  void TreeNodesChanged(gui::TTreeView& tree) override;
  void TreeClearing(gui::TTreeView& tree) override;
  void TreeCleared(gui::TTreeView& tree) override;
  void TreeNodeChanged(gui::TTreeView& tree, gui::TTreeNode& node, gui::TNodeChange change) override;
  void TreeSelectionChanged(gui::TTreeView& tree, gui::TTreeNode* node) override;
  int TreeRowHeight(const gui::TTreeView& tree) const override;
  gui::TTreeNode* TreeNodeAt(const gui::TTreeView& tree, gui::TPoint point) const override;
  int TreeRowTop(const gui::TTreeView& tree, const gui::TTreeNode& node) const override;
  void TreeMakeNodeVisible(gui::TTreeView& tree, const gui::TTreeNode& node) override;
  gui::TTBCustomItem* PopupMenu(gui::TTBPopupMenu& menu, gui::TPoint screenPoint) override;
  // Only the application's GUI thread: Qt's widgets live there.
  bool CallingThreadOwnsPresentations() const override;

  // ---- For the host ----------------------------------------------------------------
  // The widget that presents `control`, or null.
  QWidget* Widget(const gui::TWinControl& control) const;
  QTreeView* TreeWidget(const gui::TTreeView& tree) const;

  // Where form widgets go.  Without placement a form's widget is a window of
  // its own, shown while the form is visible; with it the host takes each new
  // form widget (into a tab, say) and hears before one goes.
  struct TFormPlacement {
    std::function<void(gui::TForm& form, QWidget& widget)> placed;
    std::function<void(QWidget& widget)> removing;
  };
  void SetFormPlacement(TFormPlacement placement);

  // Scripts and screenshots drive popups instead of a user: the driver sees
  // the open menu (shown and laid out; each entry's QAction carries its
  // position in the component menu as data()) and answers the position of
  // the entry to pick, -1 to dismiss the menu, or none to let the user pick
  // as without a driver, where the menu runs modally.
  using TPopupDriver = std::function<std::optional<int>(QMenu& menu, gui::TTBPopupMenu& source)>;
  void SetPopupDriver(TPopupDriver driver);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pvqt
