#include "gui/widget_set.h"

#include "gui/popup_menu.h"

namespace gui {

int THeadlessWidgetSet::TreeRowHeight(const TTreeView&) const { return kTreeRowHeight; }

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

}  // namespace gui
