// The colour scheme of skinned menus and toolbars, and the module's default skin.
#pragma once

#include <array>

#include "gui/component.h"

namespace gui {

enum TTBSkinColor {
  tcFace,
  tcPopup,
  tcBorder,
  tcToolbar,
  tcImageList,
  tcDockBorderIn,
  tcDockBorderOut,
  tcDockBorderTitle,
  tcDragHandle,
  tcChecked,
  tcCheckedOver,
  tcSelBar,
  tcSelBarBorder,
  tcSelItem,
  tcSelItemBorder,
  tcSelPushed,
  tcSelPushedBorder,
  tcSeparator,
  tcImgListShadow,
  tcGradStart,
  tcGradEnd,
  tcPopupGradStart,
  tcPopupGradEnd,
  tcImgGradStart,
  tcImgGradEnd,
  tcText,
  tcHighlightText,
  tcCaptionText
};
inline constexpr int kSkinColorCount = tcCaptionText + 1;

enum TTBSkinOption { tsoBlendedImages, tsoGradientSelection, tsoPopupShadow, tsoFlatDocks };
using TTBSkinOptions = TSet<TTBSkinOption>;

class TTBSkin : public TComponent {
 public:
  explicit TTBSkin(TComponent* owner);
  ~TTBSkin() override;

  TColor Color(TTBSkinColor which) const { return colors_[which]; }
  void SetColor(TTBSkinColor which, TColor color) { colors_[which] = color; }

  TTBSkinOptions Options() const { return options_; }
  void SetOptions(TTBSkinOptions options) { options_ = options; }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool parentFont) { parentFont_ = parentFont; }

  // True makes this skin the default one (taking the mark from any earlier
  // default); false on the default skin leaves none.
  bool IsDefaultSkin() const;
  void SetIsDefaultSkin(bool isDefault);

 private:
  std::array<TColor, kSkinColorCount> colors_;
  TTBSkinOptions options_;
  bool parentFont_ = true;
};

// The skin that skinned menus without a skin of their own use (per module);
// null when none is marked.
TTBSkin* DefaultSkin();

}  // namespace gui
