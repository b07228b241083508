/*
 * Gives every widget-set notification a do-nothing default, with null or -1 from the lookups and
 * any thread counted as owner, so a widget set overrides only what it presents. The headless
 * widget set answers a fixed row height, records each popup, and lets an optional picker choose
 * the entry. WidgetSet() takes the installed set, then the application's, then a headless fallback
 * local to this module.
 */
#include "gui/widget_set.h"

#include "gui/application.h"
#include "gui/popup_menu.h"
#include "abi/cvsharemem.h"

namespace gui {

// ---- What a widget set that presents nothing does -------------------------------

void* IWidgetSet::CreateHandle(TWinControl&, TWidgetKind) { return nullptr; }
void IWidgetSet::DestroyHandle(TWinControl&, void*) {}
void IWidgetSet::ControlChanged(TWinControl&, TControlChange) {}
void IWidgetSet::TreeNodeInserting(TTreeView&, TTreeNode*, int) {}
void IWidgetSet::TreeNodeInserted(TTreeView&, TTreeNode&) {}
void IWidgetSet::TreeNodeRemoving(TTreeView&, TTreeNode&) {}
void IWidgetSet::TreeNodeRemoved(TTreeView&, TTreeNode*, int) {}
void IWidgetSet::TreeNodeMoving(TTreeView&, TTreeNode&, TTreeNode*, int) {}
void IWidgetSet::TreeNodeMoved(TTreeView&, TTreeNode&) {}
void IWidgetSet::TreeNodesChanging(TTreeView&) {}
void IWidgetSet::TreeNodesChanged(TTreeView&) {}
void IWidgetSet::TreeClearing(TTreeView&) {}
void IWidgetSet::TreeCleared(TTreeView&) {}
void IWidgetSet::TreeNodeChanged(TTreeView&, TTreeNode&, TNodeChange) {}
void IWidgetSet::TreeSelectionChanged(TTreeView&, TTreeNode*) {}
TTreeNode* IWidgetSet::TreeNodeAt(const TTreeView&, TPoint) const { return nullptr; }
int IWidgetSet::TreeRowTop(const TTreeView&, const TTreeNode&) const { return -1; }
void IWidgetSet::TreeMakeNodeVisible(TTreeView&, const TTreeNode&) {}

bool IWidgetSet::CallingThreadOwnsPresentations() const { return true; }

// ---- The headless widget set -----------------------------------------------------

int THeadlessWidgetSet::TreeRowHeight(const TTreeView&) const { return kTreeRowHeight; }

// Separators are recorded as "-"; each call replaces the previous record and bumps popupCount_
// even without a picker, so LastPopup and PopupCount always describe the latest popup.
TTBCustomItem* THeadlessWidgetSet::PopupMenu(TTBPopupMenu& menu, TPoint screenPoint) {
  TPopupRecord record{screenPoint, {}};
  for (int i = 0; i < menu.Count(); ++i) {
    const TTBCustomItem* item = menu.Items(i);
    record.Captions.push_back(item->IsSeparator() ? std::string("-") : item->Caption());
  }
  lastPopup_ = std::move(record);
  ++popupCount_;
  // The picker may be replaced while it runs; call a copy.
  const TPicker picker = picker_;
  return picker ? picker(menu, screenPoint) : nullptr;
}

// ---- The process's widget set ------------------------------------------------------

void InstallWidgetSet(IWidgetSet* widgetSet) { CVSetWidgetSet(widgetSet); }

// The runtime's shared slot stores an untyped pointer, hence the cast back; null means nothing is
// installed.
IWidgetSet* InstalledWidgetSet() { return static_cast<IWidgetSet*>(CVGetWidgetSet()); }

IWidgetSet& WidgetSet() {
  // The installed set is tried first, so a host's widget set overrides every application's own.
  if (IWidgetSet* installed = InstalledWidgetSet()) return *installed;
  if (TApplication* application = Application()) return application->WidgetSet();
  // A module without an application object yet still measures rows.
  static THeadlessWidgetSet fallback;
  return fallback;
}

}  // namespace gui
