#include "gui/skin.h"

namespace gui {

namespace {

// The module's default skin.  Per module like the other current objects: each
// module's skinned menus fall back on a skin of that module.
TTBSkin*& DefaultSkinSlot() {
  static TTBSkin* skin = nullptr;
  return skin;
}

// A fresh skin follows the system colours.
constexpr std::array<TColor, kSkinColorCount> kSystemScheme{
    clBtnFace,        // tcFace
    clWindow,         // tcPopup
    clBtnShadow,      // tcBorder
    clBtnFace,        // tcToolbar
    clBtnFace,        // tcImageList
    clBtnShadow,      // tcDockBorderIn
    clBtnShadow,      // tcDockBorderOut
    clBtnShadow,      // tcDockBorderTitle
    clBtnShadow,      // tcDragHandle
    clBtnHighlight,   // tcChecked
    clHighlight,      // tcCheckedOver
    clHighlight,      // tcSelBar
    clHighlight,      // tcSelBarBorder
    clHighlight,      // tcSelItem
    clHighlight,      // tcSelItemBorder
    clHighlight,      // tcSelPushed
    clHighlight,      // tcSelPushedBorder
    clBtnShadow,      // tcSeparator
    clBtnShadow,      // tcImgListShadow
    clBtnHighlight,   // tcGradStart
    clBtnFace,        // tcGradEnd
    clBtnFace,        // tcPopupGradStart
    clBtnHighlight,   // tcPopupGradEnd
    clBtnFace,        // tcImgGradStart
    clBtnShadow,      // tcImgGradEnd
    clMenuText,       // tcText
    clHighlightText,  // tcHighlightText
    clCaptionText,    // tcCaptionText
};

}  // namespace

TTBSkin* DefaultSkin() { return DefaultSkinSlot(); }

TTBSkin::TTBSkin(TComponent* owner) : TComponent(owner), colors_(kSystemScheme) {}

TTBSkin::~TTBSkin() {
  Destroying();
  if (DefaultSkinSlot() == this) DefaultSkinSlot() = nullptr;
}

bool TTBSkin::IsDefaultSkin() const { return DefaultSkinSlot() == this; }

void TTBSkin::SetIsDefaultSkin(bool isDefault) {
  TTBSkin*& slot = DefaultSkinSlot();
  if (isDefault) {
    slot = this;
  } else if (slot == this) {
    slot = nullptr;
  }
}

}  // namespace gui
