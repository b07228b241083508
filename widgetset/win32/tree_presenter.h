// The presentation of one tree view: a SysTreeView32 that a gui::TTreeMirror
// keeps in step with the component.  The presenter is the mirror's backend
// (items, their look, geometry) and the control's voice: the parent window
// passes on its WM_NOTIFY / WM_CONTEXTMENU, and TVN_ITEMEXPANDING,
// TVN_SELCHANGED, NM_RCLICK, the context-menu key and NM_DBLCLK become the
// mirror's requests (the node's expansion, the selection, MouseDown(mbRight)
// with the point in the tree view's coordinates, border included, DblClick).
//
// Each item carries its node in lParam.  Changes come in batches: the control
// stops laying itself out until the message loop is back or geometry is
// asked for.
#pragma once

#include "gui/tree_mirror.h"
#include "widgetset/win32/gdi_objects.h"

namespace pvwin32 {

class TTreePresenter final : public gui::ITreeMirrorBackend {
 public:
  // Creates the control as a child of `parent`.  `busy` counts the window
  // procedures under way that called into components (shared by the widget set).
  TTreePresenter(gui::TTreeView& tree, HWND parent, int& busy);
  ~TTreePresenter() override;
  TTreePresenter(const TTreePresenter&) = delete;
  TTreePresenter& operator=(const TTreePresenter&) = delete;

  HWND Window() const { return window_; }
  gui::TTreeView* Tree() const { return mirror_.Tree(); }
  // The widget set's tree calls go here.
  gui::TTreeMirror& Mirror() { return mirror_; }
  const gui::TTreeMirror& Mirror() const { return mirror_; }
  // The component is going: no more reads or calls into it.
  void Detach() { mirror_.Detach(); }
  // The presenter whose control is `window`, or null.
  static TTreePresenter* Of(HWND window);

  // ---- From the component ------------------------------------------------------------
  void ApplyLook();
  void ApplyGeometry();

  // ---- Metrics, in the tree view's coordinates ----------------------------------------------
  int RowHeight() const;

  // ---- From the control (the parent window passes them on) ------------------------------
  LRESULT Notify(const NMHDR& header);
  // Whether Notify does anything with a notification of this code.
  static bool Answers(UINT code);
  // WM_CONTEXTMENU: `screenPoint` as the message has it (-1, -1 from the keyboard).
  void ContextMenu(LPARAM screenPoint);

  // ---- gui::ITreeMirrorBackend ---------------------------------------------------------------
  gui::TTreeItemHandle InsertItem(gui::TTreeNode& node, gui::TTreeItemPlace place, bool button) override;
  void RemoveItem(gui::TTreeItemHandle item) override;
  void RemoveAllItems() override;
  void OrphanItem(gui::TTreeItemHandle item) override;
  gui::TTreeNode* NodeOfItem(gui::TTreeItemHandle item) const override;
  gui::TTreeItemHandle ParentItem(gui::TTreeItemHandle item) const override;
  bool HasChildItems(gui::TTreeItemHandle item) const override;
  void ItemTextChanged(gui::TTreeItemHandle item, const gui::TTreeNode& node) override;
  void ItemPicturesChanged(gui::TTreeItemHandle item, const gui::TTreeNode& node) override;
  void SetItemButton(gui::TTreeItemHandle item, bool button) override;
  void ItemConcealed(gui::TTreeItemHandle item, bool button) override;
  void ExpandItem(gui::TTreeItemHandle item, bool expanded) override;
  bool ItemExpanded(gui::TTreeItemHandle item) const override;
  void SelectItem(gui::TTreeItemHandle item) override;
  gui::TTreeItemHandle SelectedItem() const override;
  void ImageListChanged(const gui::TImageList* images) override;
  gui::TTreeItemHandle ItemAt(gui::TPoint point) const override;
  int ItemRowTop(gui::TTreeItemHandle item) const override;
  void MakeItemVisible(gui::TTreeItemHandle item) override;
  void BeginBatch() override;
  void ScheduleDeferred() override;

 private:
  HTREEITEM NextItem(HTREEITEM item, UINT relation) const;
  void SetItem(TVITEMEXW& change) const;
  void ResumeRedraw() const;
  LRESULT CustomDraw(const NMTVCUSTOMDRAW& draw);
  void RightClickAt(POINT clientPoint);
  POINT ClientOffset() const;
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR data);

  HWND window_ = nullptr;
  gui::TTreeMirror mirror_;
  TFontHandle font_;
  TImageListHandle images_;
  mutable bool redrawSuspended_ = false;
};

}  // namespace pvwin32
