// The Win32 widget set: native windows for the component layer.
//
// Forms become top-level windows, panels and frames child windows with the
// components' bounds, tree views SysTreeView32 controls that mirror the
// components' nodes (a node <-> HTREEITEM map, so every mirror call is O(1)),
// popup menus owner-drawn in the colours of the menu's skin.  The components
// stay the model: every change reaches the windows through the mirror calls,
// and the user's input reaches the components only through their own entry
// points (the node's expansion, MouseDown, DblClick), so their events fire as
// they do headless.
//
// Text is UTF-8 in the components and UTF-16 at every Win32 call.  This
// header needs no <windows.h>: window handles appear as HWND__* (what HWND is).
//
// Everything runs on the thread that created the widget set.  A presentation
// destroyed while Windows is inside one of its window procedures (a module
// that destroys the panel from a menu pick) is hidden at once and its windows
// go once the message loop is out of them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gui/widget_set.h"
#include "widgetset/win32/export.h"
#include "widgetset/win32/wide_text.h"

struct HWND__;

namespace gui {
class TForm;
class TTBPopupMenu;
class TTreeView;
class TWinControl;
}  // namespace gui


namespace pvwin32 {

class PVWIN32_API TWin32WidgetSet final : public gui::IWidgetSet {
 public:
  // Registers the window classes and loads the common controls.
  TWin32WidgetSet();
  // Takes the presentation away from every control it still presents.
  ~TWin32WidgetSet() override;
  TWin32WidgetSet(const TWin32WidgetSet&) = delete;
  TWin32WidgetSet& operator=(const TWin32WidgetSet&) = delete;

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
  // Only the thread that created the widget set.
  bool CallingThreadOwnsPresentations() const override;

  // ---- For the host ----------------------------------------------------------------
  // The window that presents `control` (the SysTreeView32 for a tree view), or null.
  HWND__* Window(const gui::TWinControl& control) const;

  // Where form windows go.  Without placement a form's window is a top-level
  // window of its own; with it the host hears of each new form window (to
  // make it an MDI child, say) and before one goes.
  struct TFormPlacement {
    std::function<void(gui::TForm& form, HWND__* window)> placed;
    std::function<void(HWND__* window)> removing;
  };
  void SetFormPlacement(TFormPlacement placement);

  // Scripts, tests and screenshots drive popups instead of a user: once the
  // menu is open and painted the driver is asked about it (`menuWindow` is
  // its window, MN_GETHMENU its HMENU, whose item IDs are the entries'
  // positions in `source` plus one; `call` counts the asks, from 0), and
  // asked again every few milliseconds from the menu's loop until it answers
  // the position of the entry to pick, -1 to dismiss the menu, or the menu
  // closes by input (a click the driver sent, say).  None means "not yet".
  using TPopupDriver =
      std::function<std::optional<int>(HWND__* menuWindow, gui::TTBPopupMenu& source, int call)>;
  void SetPopupDriver(TPopupDriver driver);

  // Runs the queued work of presentations that went while Windows was inside
  // them (normally done from the message loop).
  void Flush();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pvwin32
