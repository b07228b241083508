#include "gui/popup_menu.h"

#include <algorithm>

#include "gui/application.h"
#include "gui/image_list.h"
#include "gui/skin.h"

namespace gui {

// ---- Entries -------------------------------------------------------------------------

TTBCustomItem::TTBCustomItem(TComponent* owner) : TComponent(owner) {}
TTBCustomItem::~TTBCustomItem() { Destroying(); }

void TTBCustomItem::Click() {
  if (!enabled_) return;
  // The handler may destroy this entry (a menu rebuilt from inside a pick), so
  // it runs from a copy and nothing of the entry is touched afterwards.
  const TNotifyEvent handler = onClick_;
  if (handler) handler(this);
}

TTBItem::TTBItem(TComponent* owner) : TTBCustomItem(owner) {}
TTBItem::~TTBItem() = default;

TTBSeparatorItem::TTBSeparatorItem(TComponent* owner) : TTBCustomItem(owner) { SetCaption("-"); }
TTBSeparatorItem::~TTBSeparatorItem() = default;

// ---- The menu ------------------------------------------------------------------------

TTBPopupMenu::TTBPopupMenu(TComponent* owner) : TComponent(owner) {}

TTBPopupMenu::~TTBPopupMenu() {
  Destroying();
  Clear();
}

TTBCustomItem* TTBPopupMenu::Items(int index) const {
  if (index < 0 || index >= Count()) {
    throw EListError("Menu item index out of bounds (" + std::to_string(index) + ")");
  }
  return items_[static_cast<std::size_t>(index)];
}

void TTBPopupMenu::Add(TTBCustomItem* item) { Insert(Count(), item); }

void TTBPopupMenu::Insert(int index, TTBCustomItem* item) {
  if (item == nullptr) throw EInvalidOperation("A menu entry cannot be null");
  if (IndexOf(item) >= 0) throw EInvalidOperation("The entry is already in the menu");
  if (index < 0 || index > Count()) {
    throw EListError("Menu item index out of bounds (" + std::to_string(index) + ")");
  }
  items_.insert(items_.begin() + index, item);
  FreeNotification(item);
}

int TTBPopupMenu::IndexOf(const TTBCustomItem* item) const {
  auto found = std::find(items_.begin(), items_.end(), item);
  return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void TTBPopupMenu::Remove(TTBCustomItem* item) {
  const int index = IndexOf(item);
  if (index < 0) return;
  items_.erase(items_.begin() + index);
  RemoveFreeNotification(item);
}

void TTBPopupMenu::Clear() {
  // Each entry takes itself off the list as it is destroyed.
  while (!items_.empty()) delete items_.back();
}

void TTBPopupMenu::SetImages(TImageList* images) {
  if (images == images_) return;
  if (images_ != nullptr) RemoveFreeNotification(images_);
  images_ = images;
  if (images_ != nullptr) FreeNotification(images_);
}

void TTBPopupMenu::SetSkin(TTBSkin* skin) {
  if (skin == skin_) return;
  if (skin_ != nullptr) RemoveFreeNotification(skin_);
  skin_ = skin;
  if (skin_ != nullptr) FreeNotification(skin_);
}

TTBSkin* TTBPopupMenu::EffectiveSkin() const { return skin_ != nullptr ? skin_ : DefaultSkin(); }

void TTBPopupMenu::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == images_) images_ = nullptr;
  if (component == skin_) skin_ = nullptr;
  auto found = std::find(items_.begin(), items_.end(), component);
  if (found != items_.end()) items_.erase(found);
}

void TTBPopupMenu::Popup(int x, int y) {
  if (Application() == nullptr) return;
  popupPoint_ = {x, y};
  if (const TNotifyEvent onPopup = onPopup_) onPopup(this);
  TTBCustomItem* picked = WidgetSet().PopupMenu(*this, popupPoint_);
  // The pick is trusted only if the menu is still there and the pick is still
  // one of its live entries: whatever ran while the menu was up may have
  // destroyed either.
  if (picked == nullptr || !TComponent::IsLive(this) || !TComponent::IsLive(picked) || IndexOf(picked) < 0) {
    return;
  }
  picked->Click();
}

}  // namespace gui
