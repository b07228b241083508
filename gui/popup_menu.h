// The skinned popup menu and its entries.
#pragma once

#include <string>
#include <vector>

#include "gui/component.h"

namespace gui {

class TImageList;
class TTBSkin;

class TTBCustomItem : public TComponent {
 public:
  explicit TTBCustomItem(TComponent* owner);
  ~TTBCustomItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { caption_ = std::move(caption); }
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint) { hint_ = std::move(hint); }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int imageIndex) { imageIndex_ = imageIndex; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }

  const TNotifyEvent& OnClick() const { return onClick_; }
  void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }
  // Runs OnClick with the entry as sender.  The handler may destroy the entry.
  virtual void Click();

  virtual bool IsSeparator() const { return false; }

 private:
  std::string caption_;
  std::string hint_;
  int imageIndex_ = -1;
  bool enabled_ = true;
  bool visible_ = true;
  TNotifyEvent onClick_;
};

class TTBItem : public TTBCustomItem {
 public:
  explicit TTBItem(TComponent* owner);
  ~TTBItem() override;
};

class TTBSeparatorItem : public TTBCustomItem {
 public:
  explicit TTBSeparatorItem(TComponent* owner);
  ~TTBSeparatorItem() override;
  bool IsSeparator() const override { return true; }
  // A separator cannot be picked.
  void Click() override {}
};

class TTBPopupMenu : public TComponent {
 public:
  explicit TTBPopupMenu(TComponent* owner);
  ~TTBPopupMenu() override;

  int Count() const { return static_cast<int>(items_.size()); }
  // Throws EListError outside 0..Count()-1.
  TTBCustomItem* Items(int index) const;
  // Appends an entry (create entries with the menu as owner).  An entry that is
  // destroyed leaves the menu by itself.
  void Add(TTBCustomItem* item);
  void Insert(int index, TTBCustomItem* item);
  int IndexOf(const TTBCustomItem* item) const;
  // Removes an entry without destroying it.
  void Remove(TTBCustomItem* item);
  // Removes and destroys every entry.
  void Clear();

  // Cleared automatically when the list or skin is destroyed first.
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);
  TTBSkin* Skin() const { return skin_; }
  void SetSkin(TTBSkin* skin);
  // The skin the menu is drawn with: its own, else the module's default.
  TTBSkin* EffectiveSkin() const;

  const TNotifyEvent& OnPopup() const { return onPopup_; }
  void SetOnPopup(TNotifyEvent handler) { onPopup_ = std::move(handler); }

  // Shows the menu at the screen point through the process's widget set (see
  // WidgetSet()) and runs the picked entry's Click.  Does nothing without a
  // current application.
  void Popup(int x, int y);
  TPoint PopupPoint() const { return popupPoint_; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::vector<TTBCustomItem*> items_;
  TImageList* images_ = nullptr;
  TTBSkin* skin_ = nullptr;
  TNotifyEvent onPopup_;
  TPoint popupPoint_;
};

}  // namespace gui
