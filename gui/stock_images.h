// Drawn pictures for image lists: small icons of the kinds of things the trees
// and menus show (folders, documents, steps, functions, ...), painted with
// anti-aliased edges onto a transparent background so that each kind is told
// apart at a glance.
#pragma once

#include "gui/image_list.h"

namespace gui {

enum class TStockImage {
  FolderClosed,
  FolderOpen,
  Document,
  Report,
  Search,
  Check,
  Link,
  Chart,
  Ledger,
  Coins,
  Bank,
  Globe,
  Company,
  Revenue,
  Clipboard,
  Step,
  Function,
  Method,
  Open,
  Refresh,
  New,
  Delete,
  Export,
  Edit,
  Run,
  Review,
  Gear,
  Calendar,
  Person,
  Star,
  Flag,
  Lock,
  Database,
};
inline constexpr int kStockImageCount = static_cast<int>(TStockImage::Database) + 1;

// The picture at the given size (it is designed on a 16 x 16 grid and scaled).
TBitmap DrawStockImage(TStockImage kind, int width = 16, int height = 16);
// The mask of a drawn picture: white where it is fully transparent, black
// elsewhere (the image list's convention).
TBitmap StockImageMask(const TBitmap& image);

}  // namespace gui
