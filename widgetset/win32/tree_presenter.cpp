#include "widgetset/win32/tree_presenter.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "gui/image_list.h"
#include "widgetset/win32/wide_text.h"
#include "widgetset/win32/win32_convert.h"
#include "widgetset/win32/win32_messages.h"

namespace pvwin32 {
namespace {

constexpr wchar_t kPresenterProperty[] = L"Pavline.TreePresenter";
constexpr UINT_PTR kSubclassID = 0x5056;  // 'PV'
// Posted to the control: the mirror's deferred work runs now.
constexpr UINT kRunDeferredMessage = WM_APP + 0x50;
// Posted to the control: a batch of changes is over, it lays out and paints.
constexpr UINT kResumeRedrawMessage = WM_APP + 0x53;

gui::TShiftState KeyboardShift() {
  gui::TShiftState shift;
  if (GetKeyState(VK_SHIFT) < 0) shift.Include(gui::ssShift);
  if (GetKeyState(VK_CONTROL) < 0) shift.Include(gui::ssCtrl);
  if (GetKeyState(VK_MENU) < 0) shift.Include(gui::ssAlt);
  return shift;
}

DWORD TreeStyle(const gui::TTreeView& tree) {
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS;
  if (tree.ShowRoot()) style |= TVS_LINESATROOT;
  if (!tree.ReadOnly()) style |= TVS_EDITLABELS;
  if (!tree.Ctl3D()) style |= WS_BORDER;
  return style;
}

// A picture index as the control takes it: none for a negative index (-1
// would mean "ask the parent window" to the control).
int Picture(int index) { return index >= 0 ? index : I_IMAGENONE; }

HTREEITEM ToItem(gui::TTreeItemHandle item) { return static_cast<HTREEITEM>(item); }

}  // namespace

TTreePresenter::TTreePresenter(gui::TTreeView& tree, HWND parent, int& busy) : mirror_(tree, *this, busy) {
  window_ = CreateWindowExW(tree.Ctl3D() ? WS_EX_CLIENTEDGE : 0, WC_TREEVIEWW, L"", TreeStyle(tree), tree.Left(),
                            tree.Top(), tree.Width(), tree.Height(), parent, nullptr, GetModuleHandleW(nullptr),
                            nullptr);
  if (window_ == nullptr) return;
  SetPropW(window_, kPresenterProperty, this);
  SetWindowSubclass(window_, &TTreePresenter::SubclassProc, kSubclassID, reinterpret_cast<DWORD_PTR>(this));
  ApplyLook();
  ApplyGeometry();
  mirror_.Populate();
}

TTreePresenter::~TTreePresenter() {
  if (window_ == nullptr) return;
  RemoveWindowSubclass(window_, &TTreePresenter::SubclassProc, kSubclassID);
  RemovePropW(window_, kPresenterProperty);
  DestroyWindow(window_);
}

TTreePresenter* TTreePresenter::Of(HWND window) {
  return window != nullptr ? static_cast<TTreePresenter*>(GetPropW(window, kPresenterProperty)) : nullptr;
}

// ---- From the component ------------------------------------------------------------------

void TTreePresenter::ApplyLook() {
  const gui::TTreeView* tree = Tree();
  if (tree == nullptr || window_ == nullptr) return;
  const LONG_PTR keep = GetWindowLongPtrW(window_, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED);
  SetWindowLongPtrW(window_, GWL_STYLE, static_cast<LONG_PTR>(TreeStyle(*tree)) | keep);
  SetWindowLongPtrW(window_, GWL_EXSTYLE, tree->Ctl3D() ? WS_EX_CLIENTEDGE : 0);
  SetWindowPos(window_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

  TFontHandle font = CreateFontFor(tree->Font());
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
  font_ = std::move(font);  // the old font goes once the control no longer uses it
  SendMessageW(window_, TVM_SETINDENT, static_cast<WPARAM>(tree->Indent()), 0);
  SendMessageW(window_, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(ToColorRef(tree->Color())));
  SendMessageW(window_, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(ToColorRef(tree->Font().Color)));
  mirror_.LookChanged();
}

void TTreePresenter::ApplyGeometry() {
  const gui::TTreeView* tree = Tree();
  if (tree == nullptr || window_ == nullptr) return;
  SetWindowPos(window_, nullptr, tree->Left(), tree->Top(), std::max(tree->Width(), 0), std::max(tree->Height(), 0),
               SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window_, tree->Visible() ? SW_SHOWNA : SW_HIDE);
}

// ---- Items -------------------------------------------------------------------------------------

gui::TTreeItemHandle TTreePresenter::InsertItem(gui::TTreeNode& node, gui::TTreeItemPlace place, bool button) {
  std::wstring text = ToWide(node.Text());
  const gui::TItemPictures pictures = gui::ItemPictures(node);
  TVINSERTSTRUCTW insert{};
  insert.hParent = place.parent != nullptr ? ToItem(place.parent) : TVI_ROOT;
  insert.hInsertAfter = place.last ? TVI_LAST : place.after != nullptr ? ToItem(place.after) : TVI_FIRST;
  TVITEMEXW& item = insert.itemex;
  item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  item.pszText = text.data();
  item.lParam = reinterpret_cast<LPARAM>(&node);
  item.cChildren = button ? 1 : 0;
  item.iImage = Picture(pictures.image);
  item.iSelectedImage = Picture(pictures.selected);
  return reinterpret_cast<HTREEITEM>(SendMessageW(window_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

void TTreePresenter::RemoveItem(gui::TTreeItemHandle item) {
  SendMessageW(window_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(ToItem(item)));
}

void TTreePresenter::RemoveAllItems() { SendMessageW(window_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)); }

void TTreePresenter::OrphanItem(gui::TTreeItemHandle item) {
  std::vector<HTREEITEM> pending{ToItem(item)};
  while (!pending.empty()) {
    HTREEITEM orphan = pending.back();
    pending.pop_back();
    TVITEMEXW change{};
    change.mask = TVIF_PARAM;
    change.hItem = orphan;
    change.lParam = 0;
    SetItem(change);
    for (HTREEITEM child = NextItem(orphan, TVGN_CHILD); child != nullptr; child = NextItem(child, TVGN_NEXT))
      pending.push_back(child);
  }
}

gui::TTreeNode* TTreePresenter::NodeOfItem(gui::TTreeItemHandle item) const {
  if (item == nullptr || Tree() == nullptr) return nullptr;
  TVITEMEXW read{};
  read.mask = TVIF_PARAM;
  read.hItem = ToItem(item);
  if (!SendMessageW(window_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read))) return nullptr;
  return reinterpret_cast<gui::TTreeNode*>(read.lParam);
}

HTREEITEM TTreePresenter::NextItem(HTREEITEM item, UINT relation) const {
  return reinterpret_cast<HTREEITEM>(SendMessageW(window_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

gui::TTreeItemHandle TTreePresenter::ParentItem(gui::TTreeItemHandle item) const {
  return NextItem(ToItem(item), TVGN_PARENT);
}

bool TTreePresenter::HasChildItems(gui::TTreeItemHandle item) const {
  return NextItem(ToItem(item), TVGN_CHILD) != nullptr;
}

// ---- What an item shows ---------------------------------------------------------------------

void TTreePresenter::SetItem(TVITEMEXW& change) const {
  SendMessageW(window_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
}

void TTreePresenter::ItemTextChanged(gui::TTreeItemHandle item, const gui::TTreeNode& node) {
  std::wstring text = ToWide(node.Text());
  TVITEMEXW change{};
  change.mask = TVIF_TEXT;
  change.hItem = ToItem(item);
  change.pszText = text.data();
  SetItem(change);
}

void TTreePresenter::ItemPicturesChanged(gui::TTreeItemHandle item, const gui::TTreeNode& node) {
  const gui::TItemPictures pictures = gui::ItemPictures(node);
  TVITEMEXW change{};
  change.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  change.hItem = ToItem(item);
  change.iImage = Picture(pictures.image);
  change.iSelectedImage = Picture(pictures.selected);
  SetItem(change);
}

void TTreePresenter::SetItemButton(gui::TTreeItemHandle item, bool button) {
  TVITEMEXW change{};
  change.mask = TVIF_CHILDREN;
  change.hItem = ToItem(item);
  change.cChildren = button ? 1 : 0;
  SetItem(change);
}

void TTreePresenter::ItemConcealed(gui::TTreeItemHandle item, bool button) {
  // Without TVIS_EXPANDEDONCE the control asks (TVN_ITEMEXPANDING) the next
  // time the item opens.
  TVITEMEXW change{};
  change.mask = TVIF_STATE | TVIF_CHILDREN;
  change.hItem = ToItem(item);
  change.stateMask = TVIS_EXPANDEDONCE;
  change.state = 0;
  change.cChildren = button ? 1 : 0;
  SetItem(change);
}

void TTreePresenter::ExpandItem(gui::TTreeItemHandle item, bool expanded) {
  if (expanded && redrawSuspended_) {
    // TVM_EXPAND lays the whole control out, scrolls and invalidates at
    // once, whatever WM_SETREDRAW says; the state alone opens the item, and
    // the control lays itself out once when redraw comes back.  Neither
    // sends notifications the mirror would heed: it is syncing.
    TVITEMEXW change{};
    change.mask = TVIF_STATE;
    change.hItem = ToItem(item);
    change.stateMask = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    change.state = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    SetItem(change);
    return;
  }
  SendMessageW(window_, TVM_EXPAND, expanded ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(ToItem(item)));
}

bool TTreePresenter::ItemExpanded(gui::TTreeItemHandle item) const {
  return (SendMessageW(window_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(ToItem(item)), TVIS_EXPANDED) &
          TVIS_EXPANDED) != 0;
}

void TTreePresenter::SelectItem(gui::TTreeItemHandle item) {
  SendMessageW(window_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(ToItem(item)));
}

gui::TTreeItemHandle TTreePresenter::SelectedItem() const {
  return reinterpret_cast<HTREEITEM>(SendMessageW(window_, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

void TTreePresenter::ImageListChanged(const gui::TImageList* source) {
  TImageListHandle list = source != nullptr ? CreateImageListFor(*source) : TImageListHandle();
  SendMessageW(window_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list.Get()));
  images_ = std::move(list);
}

// ---- Timing ----------------------------------------------------------------------------------

void TTreePresenter::BeginBatch() {
  if (redrawSuspended_ || window_ == nullptr) return;
  // The control lays itself out and updates its scroll bars after every
  // change while it draws; a batch of changes (a module's fill) does that
  // once, when the message loop is back or someone asks for geometry.
  redrawSuspended_ = true;
  SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
  PostMessageW(window_, kResumeRedrawMessage, 0, 0);
}

void TTreePresenter::ResumeRedraw() const {
  if (!redrawSuspended_ || window_ == nullptr) return;
  redrawSuspended_ = false;
  SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(window_, nullptr, TRUE);
}

void TTreePresenter::ScheduleDeferred() {
  if (window_ != nullptr) PostMessageW(window_, kRunDeferredMessage, 0, 0);
}

// ---- Geometry ----------------------------------------------------------------------------------

POINT TTreePresenter::ClientOffset() const {
  POINT origin{0, 0};
  ClientToScreen(window_, &origin);
  RECT frame{};
  GetWindowRect(window_, &frame);
  return {origin.x - frame.left, origin.y - frame.top};
}

int TTreePresenter::RowHeight() const {
  ResumeRedraw();
  const int height = static_cast<int>(SendMessageW(window_, TVM_GETITEMHEIGHT, 0, 0));
  return height > 0 ? height : 16;
}

gui::TTreeItemHandle TTreePresenter::ItemAt(gui::TPoint point) const {
  if (window_ == nullptr) return nullptr;
  ResumeRedraw();
  const POINT offset = ClientOffset();
  TVHITTESTINFO hit{};
  hit.pt = {point.X - offset.x, point.Y - offset.y};
  RECT client{};
  GetClientRect(window_, &client);
  if (!PtInRect(&client, hit.pt)) return nullptr;
  SendMessageW(window_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  // The whole row counts: indent, button, picture, caption and the space after it.
  constexpr UINT kOnRow = TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON | TVHT_ONITEMRIGHT;
  return (hit.flags & kOnRow) != 0 ? hit.hItem : nullptr;
}

int TTreePresenter::ItemRowTop(gui::TTreeItemHandle item) const {
  ResumeRedraw();
  RECT row{};
  const HTREEITEM handle = ToItem(item);
  std::memcpy(&row, &handle, sizeof(handle));  // TVM_GETITEMRECT takes the item in the rectangle
  if (!SendMessageW(window_, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row))) return -1;
  return row.top + ClientOffset().y;
}

void TTreePresenter::MakeItemVisible(gui::TTreeItemHandle item) {
  ResumeRedraw();
  // The component expanded every parent already, so the control's items are
  // open too and TVM_ENSUREVISIBLE only scrolls.
  SendMessageW(window_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(ToItem(item)));
}

// ---- From the control -----------------------------------------------------------------------------

bool TTreePresenter::Answers(UINT code) {
  switch (code) {
    case TVN_ITEMEXPANDINGW:
    case TVN_ITEMEXPANDEDW:
    case TVN_SELCHANGEDW:
    case NM_CUSTOMDRAW:
    case NM_RCLICK:
    case NM_DBLCLK:
      return true;
    default:
      return false;
  }
}

LRESULT TTreePresenter::Notify(const NMHDR& header) {
  if (Tree() == nullptr) return header.code == TVN_ITEMEXPANDINGW ? TRUE : 0;
  switch (header.code) {
    case TVN_ITEMEXPANDINGW: {
      const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
      if ((change.action & (TVE_EXPAND | TVE_COLLAPSE)) == 0) return FALSE;
      auto* node = reinterpret_cast<gui::TTreeNode*>(change.itemNew.lParam);
      // TRUE keeps the item as it was: refused, or its node went meanwhile.
      return mirror_.ExpandRequested(node, (change.action & TVE_EXPAND) != 0) ? FALSE : TRUE;
    }
    case TVN_ITEMEXPANDEDW:
      mirror_.ItemExpandedByControl(
          reinterpret_cast<gui::TTreeNode*>(reinterpret_cast<const NMTREEVIEWW&>(header).itemNew.lParam));
      return 0;
    case TVN_SELCHANGEDW:
      mirror_.SelectRequested(
          reinterpret_cast<gui::TTreeNode*>(reinterpret_cast<const NMTREEVIEWW&>(header).itemNew.lParam));
      return 0;
    case NM_CUSTOMDRAW:
      return CustomDraw(reinterpret_cast<const NMTVCUSTOMDRAW&>(header));
    case NM_RCLICK: {
      const DWORD position = GetMessagePos();
      POINT point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
      ScreenToClient(window_, &point);
      RightClickAt(point);
      return TRUE;  // handled: no WM_CONTEXTMENU after it
    }
    case NM_DBLCLK:
      // The control toggles the row next, unless the tree went meanwhile.
      return mirror_.DblClick() ? FALSE : TRUE;
    default:
      return 0;
  }
}

LRESULT TTreePresenter::CustomDraw(const NMTVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // Rows are asked about only when one of them changes its look: a
      // selection while the focus is elsewhere.
      return GetFocus() != window_ && SelectedItem() != nullptr ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    case CDDS_ITEMPREPAINT: {
      // Without the focus the selection stays visible (the frame's trees keep
      // it), as a pale bar with dark text rather than the faint inactive one.
      if ((draw.nmcd.uItemState & CDIS_SELECTED) == 0 || GetFocus() == window_) return CDRF_DODEFAULT;
      auto& change = const_cast<NMTVCUSTOMDRAW&>(draw);
      change.clrTextBk = ToColorRef(gui::kTreeSelectionBar);
      change.clrText = ToColorRef(gui::kTreeSelectionText);
      return CDRF_NEWFONT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

void TTreePresenter::ContextMenu(LPARAM screenPoint) {
  const gui::TTreeView* tree = Tree();
  if (tree == nullptr) return;
  ResumeRedraw();
  POINT point{static_cast<short>(LOWORD(screenPoint)), static_cast<short>(HIWORD(screenPoint))};
  if (point.x == -1 && point.y == -1) {
    // From the keyboard: at the selected row's caption.
    const gui::TTreeNode* selected = tree->Selected();
    const HTREEITEM item = selected != nullptr ? ToItem(mirror_.ItemOf(*selected)) : nullptr;
    if (item == nullptr) return;
    RECT caption{};
    std::memcpy(&caption, &item, sizeof(item));  // TVM_GETITEMRECT takes the item in the rectangle
    if (!SendMessageW(window_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&caption))) return;
    point = {caption.left + 2, (caption.top + caption.bottom) / 2};
  } else {
    ScreenToClient(window_, &point);
  }
  RightClickAt(point);
}

void TTreePresenter::RightClickAt(POINT clientPoint) {
  const POINT offset = ClientOffset();
  gui::TShiftState shift = KeyboardShift();
  shift.Include(gui::ssRight);
  mirror_.MouseDown(gui::mbRight, shift, {clientPoint.x + offset.x, clientPoint.y + offset.y});
}

LRESULT CALLBACK TTreePresenter::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR data) {
  auto* presenter = reinterpret_cast<TTreePresenter*>(data);
  switch (message) {
    case kRunDeferredMessage:
      presenter->mirror_.RunDeferred();
      return 0;
    case kResumeRedrawMessage:
      presenter->ResumeRedraw();
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // The menu key and Shift+F10 open the context menu of the selected row,
      // whatever the system's default handling does with them: the press
      // sends WM_CONTEXTMENU from the keyboard, the release is swallowed.
      if (wParam == VK_APPS || (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0)) {
        if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
          SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(-1, -1));
        return 0;
      }
      break;
    case WM_NCDESTROY:
      // Taken down with a window that went first (a host that destroyed
      // the form's window): nothing is shown any more.
      RemoveWindowSubclass(window, &TTreePresenter::SubclassProc, kSubclassID);
      RemovePropW(window, kPresenterProperty);
      presenter->window_ = nullptr;
      presenter->mirror_.ControlGone();
      break;
    default:
      // Its pixels are about to be read (a capture): the batch is over.
      if (message == LayOutNowMessage()) {
        presenter->ResumeRedraw();
        return 0;
      }
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace pvwin32
