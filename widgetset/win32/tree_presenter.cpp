#include "widgetset/win32/tree_presenter.h"

#include <cstring>
#include <utility>

#include "support/counting_guard.h"
#include "gui/image_list.h"
#include "widgetset/win32/win32_convert.h"
#include "widgetset/win32/win32_messages.h"
#include "widgetset/win32/win32_widget_set.h"

namespace pvwin32 {
namespace {

constexpr wchar_t kPresenterProperty[] = L"Pavline.TreePresenter";
constexpr UINT_PTR kSubclassID = 0x5056;  // 'PV'
// Posted to the control: the items whose nodes went meanwhile leave it now.
constexpr UINT kDeletePendingMessage = WM_APP + 0x50;
// Posted to the control: an item shows its node's expanded state again.
constexpr UINT kShowExpansionMessage = WM_APP + 0x52;
// Posted to the control: a batch of changes is over, it lays out and paints.
constexpr UINT kResumeRedrawMessage = WM_APP + 0x53;

// Counts the presenter's own changes of the control.
class TSyncing {
 public:
  explicit TSyncing(int& syncing) : syncing_(syncing) { ++syncing_; }
  ~TSyncing() { --syncing_; }
  TSyncing(const TSyncing&) = delete;
  TSyncing& operator=(const TSyncing&) = delete;

 private:
  int& syncing_;
};

// The selection of a tree without the focus, as the classic desktop's tree
// shows it with a light theme.
constexpr COLORREF kSelectionBar = RGB(0xCC, 0xE8, 0xFF);
constexpr COLORREF kSelectionText = RGB(0x00, 0x00, 0x00);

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

// The picture a node shows when selected: its own unless it names another.
int SelectedPicture(const gui::TTreeNode& node) {
  return Picture(node.SelectedIndex() >= 0 ? node.SelectedIndex() : node.ImageIndex());
}

}  // namespace

TTreePresenter::TTreePresenter(gui::TTreeView& tree, HWND parent, int& busy) : tree_(&tree), busy_(busy) {
  window_ = CreateWindowExW(tree.Ctl3D() ? WS_EX_CLIENTEDGE : 0, WC_TREEVIEWW, L"", TreeStyle(tree), tree.Left(),
                            tree.Top(), tree.Width(), tree.Height(), parent, nullptr, GetModuleHandleW(nullptr),
                            nullptr);
  if (window_ == nullptr) return;
  SetPropW(window_, kPresenterProperty, this);
  SetWindowSubclass(window_, &TTreePresenter::SubclassProc, kSubclassID, reinterpret_cast<DWORD_PTR>(this));
  ApplyLook();
  ApplyGeometry();
  InsertAll();
  ShowSelection();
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

void TTreePresenter::Detach() {
  if (callNode_ != nullptr) callNodeGone_ = true;
  tree_ = nullptr;
  entries_.clear();
  recheck_.clear();
}

// ---- From the component ------------------------------------------------------------------

void TTreePresenter::ApplyLook() {
  if (tree_ == nullptr || window_ == nullptr) return;
  TSyncing syncing(syncing_);
  const LONG_PTR keep = GetWindowLongPtrW(window_, GWL_STYLE) & (WS_VISIBLE | WS_DISABLED);
  SetWindowLongPtrW(window_, GWL_STYLE, static_cast<LONG_PTR>(TreeStyle(*tree_)) | keep);
  SetWindowLongPtrW(window_, GWL_EXSTYLE, tree_->Ctl3D() ? WS_EX_CLIENTEDGE : 0);
  SetWindowPos(window_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

  TFontHandle font = CreateFontFor(tree_->Font());
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
  font_ = std::move(font);  // the old font goes once the control no longer uses it
  SendMessageW(window_, TVM_SETINDENT, static_cast<WPARAM>(tree_->Indent()), 0);
  SendMessageW(window_, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(ToColorRef(tree_->Color())));
  SendMessageW(window_, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(ToColorRef(tree_->Font().Color)));
  imagesCount_ = -1;  // the list may be another one, or changed
  RefreshImageList();
}

void TTreePresenter::RefreshImageList() {
  const gui::TImageList* source = tree_->Images();
  if (source == imagesSource_ && (source == nullptr || source->Count() == imagesCount_)) return;
  imagesSource_ = source;
  imagesCount_ = source != nullptr ? source->Count() : 0;
  TImageListHandle list = source != nullptr ? CreateImageListFor(*source) : TImageListHandle();
  SendMessageW(window_, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list.Get()));
  images_ = std::move(list);
}

void TTreePresenter::ApplyGeometry() {
  if (tree_ == nullptr || window_ == nullptr) return;
  SetWindowPos(window_, nullptr, tree_->Left(), tree_->Top(), std::max(tree_->Width(), 0),
               std::max(tree_->Height(), 0), SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(window_, tree_->Visible() ? SW_SHOWNA : SW_HIDE);
}

void TTreePresenter::InsertAll() {
  if (tree_ == nullptr) return;
  for (int index = 0; index < tree_->Items().TopLvlCount(); ++index) InsertItem(*tree_->Items().TopLvlItems(index));
}

HTREEITEM TTreePresenter::InsertItem(gui::TTreeNode& node) {
  HTREEITEM parentItem = TVI_ROOT;
  if (gui::TTreeNode* parent = node.Parent()) {
    const auto found = entries_.find(parent);
    if (found == entries_.end() || !found->second.revealed) return nullptr;
    parentItem = found->second.item;
  }
  HTREEITEM after = TVI_FIRST;
  if (const gui::TTreeNode* previous = node.getPrevSibling()) {
    const auto found = entries_.find(previous);
    after = found != entries_.end() ? found->second.item : TVI_LAST;
  }
  std::wstring text = ToWide(node.Text());
  TVINSERTSTRUCTW insert{};
  insert.hParent = parentItem;
  insert.hInsertAfter = after;
  TVITEMEXW& item = insert.itemex;
  item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  item.pszText = text.data();
  item.lParam = reinterpret_cast<LPARAM>(&node);
  item.cChildren = node.HasChildren() ? 1 : 0;
  item.iImage = Picture(node.ImageIndex());
  item.iSelectedImage = SelectedPicture(node);
  HTREEITEM handle = nullptr;
  SuspendRedraw();
  {
    TSyncing syncing(syncing_);
    handle = reinterpret_cast<HTREEITEM>(SendMessageW(window_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
  }
  if (handle == nullptr) return nullptr;
  Entry& entry = entries_[&node];  // references into the map survive its growth
  entry.item = handle;
  entry.revealed = false;
  entry.button = item.cChildren != 0;
  if (node.Expanded()) {
    Reveal(node, entry);
    ExpandItem(handle, true);
  }
  return handle;
}

void TTreePresenter::Reveal(gui::TTreeNode& node, Entry& entry) {
  if (entry.revealed) return;
  entry.revealed = true;
  for (int index = 0; index < node.Count(); ++index) InsertItem(*node.Item(index));
}

void TTreePresenter::ShowButton(const gui::TTreeNode* node) {
  if (node == nullptr || tree_ == nullptr) return;
  const auto found = entries_.find(node);
  if (found == entries_.end()) return;
  Entry& entry = found->second;
  // Asked after every insert and removal under the node: the control hears
  // only of a change.
  const bool button = node->HasChildren();
  if (entry.button == button) return;
  entry.button = button;
  TVITEMEXW change{};
  change.mask = TVIF_CHILDREN;
  change.hItem = entry.item;
  change.cChildren = button ? 1 : 0;
  TSyncing syncing(syncing_);
  SendMessageW(window_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
}

void TTreePresenter::SetImages(const gui::TTreeNode& node, HTREEITEM item) {
  TVITEMEXW change{};
  change.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  change.hItem = item;
  change.iImage = Picture(node.ImageIndex());
  change.iSelectedImage = SelectedPicture(node);
  TSyncing syncing(syncing_);
  SendMessageW(window_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
}

void TTreePresenter::ExpandItem(HTREEITEM item, bool expanded) {
  SuspendRedraw();
  TSyncing syncing(syncing_);
  SendMessageW(window_, TVM_EXPAND, expanded ? TVE_EXPAND : TVE_COLLAPSE, reinterpret_cast<LPARAM>(item));
}

void TTreePresenter::Inserted(gui::TTreeNode& node) {
  if (tree_ == nullptr) return;
  RefreshImageList();
  InsertItem(node);
  ShowButton(node.Parent());
}

void TTreePresenter::Removing(gui::TTreeNode& node) {
  if (callNode_ != nullptr && (callNode_ == &node || callNode_->HasAsParent(&node))) callNodeGone_ = true;
  Forget(node);
}

void TTreePresenter::Removed(gui::TTreeNode* parent) {
  ShowButton(parent);
  ShowSelection();
}

void TTreePresenter::Moving(gui::TTreeNode& node) {
  moveFrom_ = node.Parent();
  Forget(node);
}

void TTreePresenter::Moved(gui::TTreeNode& node) {
  if (tree_ == nullptr) return;
  InsertItem(node);
  ShowButton(std::exchange(moveFrom_, nullptr));
  ShowButton(node.Parent());
  ShowSelection();
}

void TTreePresenter::Forget(gui::TTreeNode& node) {
  const auto found = entries_.find(&node);
  if (found == entries_.end()) return;  // no item: neither has its subtree
  DeleteItem(found->second.item);
  // Only revealed nodes have children with entries.
  std::vector<const gui::TTreeNode*> pending{&node};
  while (!pending.empty()) {
    const gui::TTreeNode* forgotten = pending.back();
    pending.pop_back();
    const auto entry = entries_.find(forgotten);
    if (entry == entries_.end()) continue;
    const bool revealed = entry->second.revealed;
    entries_.erase(entry);
    recheck_.erase(forgotten);
    if (!revealed) continue;
    for (int index = 0; index < forgotten->Count(); ++index) pending.push_back(forgotten->Item(index));
  }
}

void TTreePresenter::DeleteItem(HTREEITEM item) {
  SuspendRedraw();
  TSyncing syncing(syncing_);
  if (busy_ == 0) {
    DeleteNow(item);
    return;
  }
  // The control may be inside its own code for this very item: the item and
  // its subtree lose their nodes now and leave from the message loop.
  std::vector<HTREEITEM> pending{item};
  while (!pending.empty()) {
    HTREEITEM orphan = pending.back();
    pending.pop_back();
    TVITEMEXW change{};
    change.mask = TVIF_PARAM;
    change.hItem = orphan;
    change.lParam = 0;
    SendMessageW(window_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
    for (HTREEITEM child = ChildItem(orphan); child != nullptr;
         child = reinterpret_cast<HTREEITEM>(SendMessageW(window_, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child))))
      pending.push_back(child);
  }
  if (pendingDeletes_.empty()) PostMessageW(window_, kDeletePendingMessage, 0, 0);
  pendingDeletes_.push_back(item);
}

void TTreePresenter::DeleteNow(HTREEITEM item) {
  const auto parent =
      reinterpret_cast<HTREEITEM>(SendMessageW(window_, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)));
  SendMessageW(window_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
  // The control takes the button of an item whose last child item went;
  // the node may still have children (the control only lost their items).
  if (parent == nullptr) return;
  const gui::TTreeNode* node = NodeOfItem(parent);
  const auto entry = node != nullptr ? entries_.find(node) : entries_.end();
  if (entry == entries_.end()) return;
  entry->second.button = node->HasChildren();
  TVITEMEXW change{};
  change.mask = TVIF_CHILDREN;
  change.hItem = parent;
  change.cChildren = entry->second.button ? 1 : 0;
  SendMessageW(window_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
}

void TTreePresenter::DeletePending() {
  SuspendRedraw();
  TSyncing syncing(syncing_);
  for (HTREEITEM item : std::exchange(pendingDeletes_, {})) DeleteNow(item);
}

void TTreePresenter::Resetting() {
  if (callNode_ != nullptr) callNodeGone_ = true;
  entries_.clear();
  recheck_.clear();
  if (busy_ == 0) {
    SuspendRedraw();
    TSyncing syncing(syncing_);
    SendMessageW(window_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    return;
  }
  std::vector<HTREEITEM> roots;
  for (auto item = reinterpret_cast<HTREEITEM>(SendMessageW(window_, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item != nullptr;
       item = reinterpret_cast<HTREEITEM>(SendMessageW(window_, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
    roots.push_back(item);
  for (HTREEITEM item : roots) DeleteItem(item);
}

void TTreePresenter::Reset() {
  if (tree_ == nullptr) return;
  RefreshImageList();
  InsertAll();
  ShowSelection();
}

void TTreePresenter::TextChanged(gui::TTreeNode& node) {
  const HTREEITEM item = ItemOf(node);
  if (item == nullptr) return;
  std::wstring text = ToWide(node.Text());
  TVITEMEXW change{};
  change.mask = TVIF_TEXT;
  change.hItem = item;
  change.pszText = text.data();
  TSyncing syncing(syncing_);
  SendMessageW(window_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
}

void TTreePresenter::ImagesChanged(gui::TTreeNode& node) {
  if (const HTREEITEM item = ItemOf(node)) SetImages(node, item);
}

void TTreePresenter::ExpandedChanged(gui::TTreeNode& node) {
  const auto found = entries_.find(&node);
  if (found == entries_.end()) return;  // no item yet: its parent reveals it as it is
  Entry& entry = found->second;
  if (node.Expanded()) {
    Reveal(node, entry);
    // The node the control itself is expanding opens by the control's hand.
    if (&node != callNode_) ExpandItem(entry.item, true);
  } else {
    // A leaf "closes" too (expanding a whole tree opens every leaf): its
    // item has nothing to close.
    if (!node.HasChildren()) return;
    if (&node != callNode_) ExpandItem(entry.item, false);
    Conceal(node, entry);
  }
  ShowSelection();
}

void TTreePresenter::Conceal(gui::TTreeNode& node, Entry& entry) {
  if (!entry.revealed) return;
  // Closed, the node's children leave the control: what is added under it
  // meanwhile (a new placeholder) never shows, and the next expansion asks
  // the component again.
  for (int index = 0; index < node.Count(); ++index) Forget(*node.Item(index));
  entry.revealed = false;
  entry.button = node.HasChildren();
  TVITEMEXW change{};
  change.mask = TVIF_STATE | TVIF_CHILDREN;
  change.hItem = entry.item;
  change.stateMask = TVIS_EXPANDEDONCE;
  change.state = 0;
  change.cChildren = node.HasChildren() ? 1 : 0;
  TSyncing syncing(syncing_);
  SendMessageW(window_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
}

void TTreePresenter::ShowExpansions() {
  for (const gui::TTreeNode* node : std::exchange(recheck_, {})) {
    const HTREEITEM item = ItemOf(*node);
    if (item == nullptr) continue;
    const bool shown =
        (SendMessageW(window_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    if (shown != node->Expanded() && (node->Expanded() || ChildItem(item) != nullptr)) ExpandItem(item, node->Expanded());
  }
}

HTREEITEM TTreePresenter::ChildItem(HTREEITEM item) const {
  return reinterpret_cast<HTREEITEM>(SendMessageW(window_, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
}

void TTreePresenter::SelectionChanged(gui::TTreeNode*) { ShowSelection(); }

void TTreePresenter::ShowSelection() {
  if (tree_ == nullptr || window_ == nullptr) return;
  // A node out of sight is not selected in the control: selecting it there
  // would open its ancestors behind the component's back.
  HTREEITEM item = nullptr;
  if (gui::TTreeNode* selected = tree_->Selected(); selected != nullptr && selected->IsVisible())
    item = ItemOf(*selected);
  const auto current = reinterpret_cast<HTREEITEM>(SendMessageW(window_, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (current == item) return;
  TSyncing syncing(syncing_);
  SendMessageW(window_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

void TTreePresenter::SuspendRedraw() {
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

// ---- Metrics ----------------------------------------------------------------------------------

HTREEITEM TTreePresenter::ItemOf(const gui::TTreeNode& node) const {
  const auto found = entries_.find(&node);
  return found != entries_.end() ? found->second.item : nullptr;
}

gui::TTreeNode* TTreePresenter::NodeOfItem(HTREEITEM item) const {
  if (item == nullptr || tree_ == nullptr) return nullptr;
  TVITEMEXW read{};
  read.mask = TVIF_PARAM;
  read.hItem = item;
  if (!SendMessageW(window_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read))) return nullptr;
  return reinterpret_cast<gui::TTreeNode*>(read.lParam);
}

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

gui::TTreeNode* TTreePresenter::NodeAt(gui::TPoint point) const {
  if (tree_ == nullptr || window_ == nullptr) return nullptr;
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
  if (hit.hItem == nullptr || (hit.flags & kOnRow) == 0) return nullptr;
  return NodeOfItem(hit.hItem);
}

int TTreePresenter::RowTop(const gui::TTreeNode& node) const {
  const HTREEITEM item = ItemOf(node);
  if (item == nullptr) return -1;
  ResumeRedraw();
  RECT row{};
  std::memcpy(&row, &item, sizeof(item));  // TVM_GETITEMRECT takes the item in the rectangle
  if (!SendMessageW(window_, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row))) return -1;
  return row.top + ClientOffset().y;
}

void TTreePresenter::ScrollToNode(const gui::TTreeNode& node) {
  const HTREEITEM item = ItemOf(node);
  if (item == nullptr) return;
  ResumeRedraw();
  // The component expanded every parent already, so the control's items are
  // open too and TVM_ENSUREVISIBLE only scrolls.
  SendMessageW(window_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
}

// ---- From the control -----------------------------------------------------------------------------

template <class Call>
TTreePresenter::TCallOutcome TTreePresenter::CallOnComponent(gui::TTreeNode& node, Call call, bool wantExpanded) {
  const gui::TTreeNode* outerNode = std::exchange(callNode_, &node);
  const bool outerGone = std::exchange(callNodeGone_, false);
  {
    support::TCountingGuard busy(busy_);
    try {
      call();
    } catch (...) {
      // The component's handlers report their own failures; the window
      // procedure must not be left by an exception.
    }
  }
  TCallOutcome outcome;
  outcome.gone = callNodeGone_ || tree_ == nullptr;
  outcome.refused = !outcome.gone && node.Expanded() != wantExpanded;
  callNode_ = outerNode;
  callNodeGone_ = outerGone;
  return outcome;
}

LRESULT TTreePresenter::ItemExpanding(const NMTREEVIEWW& change) {
  if (syncing_ > 0) return FALSE;
  auto* node = reinterpret_cast<gui::TTreeNode*>(change.itemNew.lParam);
  if (tree_ == nullptr || node == nullptr) return TRUE;
  TCallOutcome outcome;
  if ((change.action & TVE_EXPAND) != 0) {
    if (node->Expanded()) return FALSE;
    outcome = CallOnComponent(*node, [node] { node->Expand(); }, true);
  } else if ((change.action & TVE_COLLAPSE) != 0) {
    if (!node->Expanded()) return FALSE;
    outcome = CallOnComponent(*node, [node] { node->Collapse(); }, false);
  }
  if (!outcome.gone && !outcome.refused) ShowSelection();
  // TRUE keeps the item as it was: refused, or its node went meanwhile.
  return outcome.gone || outcome.refused ? TRUE : FALSE;
}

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
  if (tree_ == nullptr) return header.code == TVN_ITEMEXPANDINGW ? TRUE : 0;
  switch (header.code) {
    case TVN_ITEMEXPANDINGW:
      return ItemExpanding(reinterpret_cast<const NMTREEVIEWW&>(header));
    case TVN_ITEMEXPANDEDW:
      // Some controls change the item even when TVN_ITEMEXPANDING refused it
      // (a refused collapse): the component's state is shown again once the
      // control is out of its code.
      if (syncing_ > 0) return 0;
      if (auto* node = reinterpret_cast<gui::TTreeNode*>(reinterpret_cast<const NMTREEVIEWW&>(header).itemNew.lParam)) {
        if (recheck_.empty()) PostMessageW(window_, kShowExpansionMessage, 0, 0);
        recheck_.insert(node);
      }
      return 0;
    case TVN_SELCHANGEDW: {
      if (syncing_ > 0) return 0;
      const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
      auto* node = reinterpret_cast<gui::TTreeNode*>(change.itemNew.lParam);
      if (node == tree_->Selected()) return 0;
      support::TCountingGuard busy(busy_);
      try {
        tree_->SetSelected(node);
      } catch (...) {
      }
      return 0;
    }
    case NM_CUSTOMDRAW:
      return CustomDraw(reinterpret_cast<const NMTVCUSTOMDRAW&>(header));
    case NM_RCLICK: {
      const DWORD position = GetMessagePos();
      POINT point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
      ScreenToClient(window_, &point);
      RightClickAt(point);
      return TRUE;  // handled: no WM_CONTEXTMENU after it
    }
    case NM_DBLCLK: {
      {
        support::TCountingGuard busy(busy_);
        try {
          tree_->DblClick();
        } catch (...) {
        }
      }
      // The control toggles the row next, unless the tree went meanwhile.
      return tree_ == nullptr ? TRUE : FALSE;
    }
    default:
      return 0;
  }
}

LRESULT TTreePresenter::CustomDraw(const NMTVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
      // Without the focus the selection stays visible (the frame's trees keep
      // it), as a pale bar with dark text rather than the faint inactive one.
      if ((draw.nmcd.uItemState & CDIS_SELECTED) == 0 || GetFocus() == window_) return CDRF_DODEFAULT;
      auto& change = const_cast<NMTVCUSTOMDRAW&>(draw);
      change.clrTextBk = kSelectionBar;
      change.clrText = kSelectionText;
      return CDRF_NEWFONT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

void TTreePresenter::ContextMenu(LPARAM screenPoint) {
  if (tree_ == nullptr) return;
  ResumeRedraw();
  POINT point{static_cast<short>(LOWORD(screenPoint)), static_cast<short>(HIWORD(screenPoint))};
  if (point.x == -1 && point.y == -1) {
    // From the keyboard: at the selected row's caption.
    gui::TTreeNode* selected = tree_->Selected();
    const HTREEITEM item = selected != nullptr ? ItemOf(*selected) : nullptr;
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
  support::TCountingGuard busy(busy_);
  try {
    tree_->MouseDown(gui::mbRight, shift, clientPoint.x + offset.x, clientPoint.y + offset.y);
  } catch (...) {
  }
}

LRESULT CALLBACK TTreePresenter::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                              DWORD_PTR data) {
  auto* presenter = reinterpret_cast<TTreePresenter*>(data);
  switch (message) {
    case kDeletePendingMessage:
      presenter->DeletePending();
      return 0;
    case kShowExpansionMessage:
      presenter->ShowExpansions();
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
      presenter->entries_.clear();
      presenter->pendingDeletes_.clear();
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
