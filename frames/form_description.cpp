/*
 * Checks at compile time that the menu skin lists its colours in enumeration order, and builds an
 * image list from a description by drawing each stock picture at the list's size and adding it
 * with its mask.
 */
#include "frames/form_description.h"

#include <string>

#include "gui/image_list.h"

namespace pavline {
namespace {

// The skin table lists every colour once, in the enumeration's order.
constexpr bool SkinTableComplete() {
  // Entry i must name colour i, so a missing, duplicated or reordered entry fails the
  // static_assert below and stops the build.
  for (std::size_t i = 0; i < kMenuSkin.Colors.size(); ++i)
    if (static_cast<std::size_t>(kMenuSkin.Colors[i].first) != i) return false;
  return true;
}
static_assert(SkinTableComplete(), "kMenuSkin must give the 28 colours in enumeration order");

}  // namespace

gui::TImageList* CreateImageList(gui::TComponent* owner, std::string_view name,
                                 const TImageListDescription& description) {
  auto* list = new gui::TImageList(owner);  // owned and destroyed by `owner`
  list->SetName(name);
  list->SetSize(description.Width, description.Height);
  list->SetMasked(description.Masked);
  list->SetBkColor(description.BkColor);
  list->SetAllocBy(description.AllocBy);
  list->SetCapacity(description.Capacity);
  // Pictures are added in span order, so image index i is Pictures[i]; an empty span leaves the
  // list empty.
  for (const gui::TStockImage picture : description.Pictures) {
    const gui::TBitmap image = gui::DrawStockImage(picture, description.Width, description.Height);
    list->Add(image, gui::StockImageMask(image));
  }
  return list;
}

}  // namespace pavline
