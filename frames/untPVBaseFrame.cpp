#include "frames/untPVBaseFrame.h"

#include "data/untDM_PVFrame.h"

namespace pavline {

TPVBaseFrame::TPVBaseFrame(gui::TComponent* owner) : TPVBaseFrame(owner, kBaseFrameDescription) {}

TPVBaseFrame::TPVBaseFrame(gui::TComponent* owner, const TFrameDescription& description)
    : gui::TFrame(owner) {
  CreateComponents(description);
  // Wherever the manager places the frame, it fills that panel.
  SetAlign(gui::alClient);
  // Without a data module (or a host connection) the query stays unconnected:
  // every statement then fails and the handlers end quietly.
  if (TDM_PVFrame* dataModule = DM_PVFrame()) BaseQry_->SetConnection(dataModule->BaseConnection());
}

TPVBaseFrame::~TPVBaseFrame() {
  Destroying();
  // The watch refers to TvCommon's nodes, and the components' handlers to this
  // frame: both go while the frame is still whole.
  menuNode_.reset();
  DestroyComponents();
}

void TPVBaseFrame::CreateComponents(const TFrameDescription& description) {
  // Components are owned by the frame, in the order the form declares them.
  BaseQry_ = new TADOQuery(this);
  BaseQry_->SetName(kBaseQryName);
  TBPopMenu_ = new gui::TTBPopupMenu(this);
  TBPopMenu_->SetName(kPopMenuName);
  TBSkin1_ = new gui::TTBSkin(this);
  TBSkin1_->SetName(kSkinName);
  TvCommon_ = new gui::TRzTreeView(this);
  TvCommon_->SetName(kTreeViewName);
  ImgLstSQLShow_ = CreateImageList(this, kMenuImagesName, kMenuImages);

  // The frame.
  SetBounds(kFrameControl.Left, kFrameControl.Top, description.Width, description.Height);
  SetCtl3D(kFrameControl.Ctl3D);
  SetParentCtl3D(kFrameControl.ParentCtl3D);
  SetTabOrder(kFrameControl.TabOrder);
  gui::TFont font;
  font.Name = kFrameFont.Name;
  font.Charset = kFrameFont.Charset;
  font.Height = kFrameFont.Height;
  font.Color = kFrameFont.Color;
  SetFont(font);  // ParentFont becomes false

  // The tree: it keeps ParentFont and so shows the frame's font.
  gui::TRzTreeView& tree = *TvCommon_;
  tree.SetParent(this);
  tree.SetBounds(kFrameControl.Left, kFrameControl.Top, description.Width, description.Height);
  tree.SetAlign(kTreeView.Align);
  tree.SetReadOnly(kTreeView.ReadOnly);
  tree.SetHideSelection(kTreeView.HideSelection);
  tree.SetIndent(kTreeView.Indent);
  tree.SetCtl3D(kTreeView.Ctl3D);
  tree.SetParentCtl3D(kTreeView.ParentCtl3D);
  tree.SelectionPen().Color = kTreeView.SelectionPenColor;
  tree.SetFrameHotStyle(kTreeView.FrameHotStyle);
  tree.SetTabOrder(kTreeView.TabOrder);
  tree.SetOnDblClick([this](gui::TObject* sender) { TvCommonDblClick(sender); });
  tree.SetOnExpanding([this](gui::TObject* sender, gui::TTreeNode* node, bool& allowExpansion) {
    TvCommonExpanding(sender, node, allowExpansion);
  });
  tree.SetOnMouseDown([this](gui::TObject* sender, gui::TMouseButton button, gui::TShiftState shift, int x, int y) {
    TvCommonMouseDown(sender, button, shift, x, y);
  });

  // The context menu and its look.
  TBSkin1_->SetOptions({});
  TBSkin1_->SetParentFont(kMenuSkin.ParentFont);
  for (const auto& [which, color] : kMenuSkin.Colors) TBSkin1_->SetColor(which, color);
  TBSkin1_->SetIsDefaultSkin(description.DefaultSkin);
  TBPopMenu_->SetImages(ImgLstSQLShow_);
  TBPopMenu_->SetSkin(TBSkin1_);
}

}  // namespace pavline
