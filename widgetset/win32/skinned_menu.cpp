/*
 * Builds an owner-drawn Win32 popup from a TTBPopupMenu and runs it. The constructor turns the
 * visible source items into entries_, checks each picture index against the converted image list,
 * and appends one owner-drawn menu item per entry. Each item's data is the entry's index in
 * entries_ and its command ID is the source position plus one. Track shows the menu modally and
 * turns the returned ID back into a source position. While the menu is up, the owner's window
 * procedure passes WM_MEASUREITEM and WM_DRAWITEM to Measure and Draw, which find their entry
 * through EntryOf and lay out a picture gutter, then the caption, in skin or system colours.
 */
#include "widgetset/win32/skinned_menu.h"

#include <algorithm>

#include "gui/control.h"
#include "gui/image_list.h"
#include "gui/skin.h"
#include "widgetset/win32/wide_text.h"
#include "widgetset/win32/win32_convert.h"

namespace pvwin32 {
namespace {

// The font the menu shows its captions in: its owner's when the owner is a
// control (a frame), so Chinese captions get the frame's face.
const gui::TFont* OwnerFont(const gui::TTBPopupMenu& menu) {
  // Walks up the owner chain to the nearest control; when no owner is a control the answer is
  // null, and MenuFont falls back to the system menu font.
  for (const gui::TComponent* owner = menu.Owner(); owner != nullptr; owner = owner->Owner()) {
    if (const auto* control = dynamic_cast<const gui::TControl*>(owner)) return &control->Font();
  }
  return nullptr;
}

TFontHandle MenuFont(const gui::TTBPopupMenu& menu) {
  if (const gui::TFont* font = OwnerFont(menu)) return CreateFontFor(*font);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  return TFontHandle(CreateFontIndirectW(&metrics.lfMenuFont));
}

// ExtTextOutW with ETO_OPAQUE and no text fills the rectangle with the background colour, so no
// brush has to be made for each fill.
void Fill(HDC dc, RECT rect, COLORREF colour) {
  SetBkColor(dc, colour);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

// Draws four one-pixel strips along the inner edges; for {0,0,10,5} the top strip is {0,0,10,1}
// and the right one {9,0,10,5}.
void Outline(HDC dc, RECT rect, COLORREF colour) {
  Fill(dc, {rect.left, rect.top, rect.right, rect.top + 1}, colour);
  Fill(dc, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, colour);
  Fill(dc, {rect.left, rect.top, rect.left + 1, rect.bottom}, colour);
  Fill(dc, {rect.right - 1, rect.top, rect.right, rect.bottom}, colour);
}

constexpr int kSeparatorHeight = 7;
constexpr int kTextGap = 8;     // between the picture column and the caption
constexpr int kRightGap = 24;   // after the caption

}  // namespace

TSkinnedMenu::TSkinnedMenu(gui::TTBPopupMenu& source) : menu_(CreatePopupMenu()), font_(MenuFont(source)) {
  if (const gui::TImageList* images = source.Images()) {
    imageWidth_ = images->Width();
    imageHeight_ = images->Height();
    images_ = CreateImageListFor(*images);
  }
  // The gutter is the picture width plus 8: with no image list the default 16 gives 24, and Draw
  // centres pictures in it with 4 pixels on each side.
  gutterWidth_ = imageWidth_ + 8;

  const gui::TTBSkin* skin = source.EffectiveSkin();
  // Each colour comes from the skin when the menu has one, otherwise from the system colour given;
  // disabled text is always grey text, skin or not.
  auto colour = [&](gui::TTBSkinColor which, gui::TColor fallback) {
    return ToColorRef(skin != nullptr ? skin->Color(which) : fallback);
  };
  popup_ = colour(gui::tcPopup, gui::clWindow);
  gutter_ = colour(gui::tcImageList, gui::clBtnFace);
  text_ = colour(gui::tcText, gui::clMenuText);
  selected_ = colour(gui::tcSelItem, gui::clHighlight);
  selectedBorder_ = colour(gui::tcSelItemBorder, gui::clHighlight);
  selectedText_ = colour(gui::tcHighlightText, gui::clHighlightText);
  separator_ = colour(gui::tcSeparator, gui::clBtnShadow);
  disabled_ = ToColorRef(gui::clGrayText);

  entries_.reserve(static_cast<std::size_t>(source.Count()));
  for (int position = 0; position < source.Count(); ++position) {
    const gui::TTBCustomItem* item = source.Items(position);
    // Hidden items get no entry, so entry indices and source positions differ; with item 1 hidden,
    // entry 1 holds position 2 and gets ID 3.
    if (!item->Visible()) continue;
    // An index outside the list, or any index when there is no image list, becomes -1, and Draw
    // then shows no picture for that entry.
    const int image = images_ && item->ImageIndex() >= 0 && item->ImageIndex() < ImageList_GetImageCount(images_.Get())
                          ? item->ImageIndex()
                          : -1;
    entries_.push_back({position, ToWide(item->Caption()), image, item->IsSeparator(), item->Enabled()});
  }
  // IDs start at one because TrackPopupMenuEx with TPM_RETURNCMD answers 0 when nothing was
  // picked, and Track maps that to -1.
  for (std::size_t index = 0; index < entries_.size(); ++index) {
    const Entry& entry = entries_[index];
    UINT flags = MF_OWNERDRAW;
    if (entry.separator) flags |= MF_SEPARATOR;
    if (!entry.enabled) flags |= MF_GRAYED;
    // The entry's index as the item data: WM_DRAWITEM hands it back.
    AppendMenuW(menu_.Get(), flags, static_cast<UINT_PTR>(entry.position + 1), reinterpret_cast<LPCWSTR>(index));
  }
  // The margins around the entries in the popup colour too.
  background_.Reset(CreateSolidBrush(popup_));
  // The MIM_BACKGROUND brush paints the margins; background_ keeps the brush alive as long as the
  // menu.
  MENUINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = MIM_BACKGROUND;
  info.hbrBack = background_.Get();
  SetMenuInfo(menu_.Get(), &info);
}

int TSkinnedMenu::Track(HWND owner, POINT screenPoint) {
  // The owner must be the foreground window, or the menu would not close when
  // the user clicks elsewhere.
  SetForegroundWindow(owner);
  const UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN;
  const int id = static_cast<int>(TrackPopupMenuEx(menu_.Get(), flags, screenPoint.x, screenPoint.y, owner, nullptr));
  // Posting WM_NULL after the menu closes goes with the SetForegroundWindow call above, so the
  // owner handles a message once the modal loop ends.
  PostMessageW(owner, WM_NULL, 0, 0);
  // ID 0 (dismissed) gives -1; ID 3 gives position 2.
  return id > 0 ? id - 1 : -1;
}

const TSkinnedMenu::Entry* TSkinnedMenu::EntryOf(ULONG_PTR data, UINT type) const {
  // Only owner-drawn menu items whose data is a valid index in entries_ belong here; anything else
  // gives null, so Measure and Draw answer false and the message is left to the caller.
  if (type != ODT_MENU || data >= entries_.size()) return nullptr;
  return &entries_[data];
}

bool TSkinnedMenu::Measure(MEASUREITEMSTRUCT& item) const {
  const Entry* entry = EntryOf(item.itemData, item.CtlType);
  if (entry == nullptr) return false;
  if (entry->separator) {
    item.itemWidth = static_cast<UINT>(gutterWidth_);
    item.itemHeight = kSeparatorHeight;
    return true;
  }
  // The caption is measured on the screen DC with the menu's font selected, so the width matches
  // what Draw writes; TSelected puts the DC's font back before TWindowDC releases the DC.
  TWindowDC screen(nullptr);
  TSelected font(screen.Get(), font_.Get());
  RECT text{0, 0, 0, 0};
  DrawTextW(screen.Get(), entry->caption.c_str(), static_cast<int>(entry->caption.size()), &text,
            DT_SINGLELINE | DT_CALCRECT);
  // For example, a 60-pixel caption gives 24 + 8 + 60 + 24 = 116 wide; 15-pixel text gives max(23,
  // 22) = 23 high with 16-pixel pictures.
  item.itemWidth = static_cast<UINT>(gutterWidth_ + kTextGap + (text.right - text.left) + kRightGap);
  item.itemHeight = static_cast<UINT>(std::max<int>(text.bottom - text.top + 8, imageHeight_ + 6));
  return true;
}

bool TSkinnedMenu::Draw(const DRAWITEMSTRUCT& item) const {
  const Entry* entry = EntryOf(item.itemData, item.CtlType);
  if (entry == nullptr) return false;
  HDC dc = item.hDC;
  const RECT row = item.rcItem;
  // SaveDC/RestoreDC undo the font, background mode and colours set below, on the separator path
  // too, so the menu gets its DC back as it gave it.
  const int savedDC = SaveDC(dc);
  Fill(dc, row, popup_);
  Fill(dc, {row.left, row.top, row.left + gutterWidth_, row.bottom}, gutter_);
  if (entry->separator) {
    const int middle = (row.top + row.bottom) / 2;
    Fill(dc, {row.left + gutterWidth_ + 4, middle, row.right - 2, middle + 1}, separator_);
    RestoreDC(dc, savedDC);
    return true;
  }
  // A disabled entry never draws as selected, even when the keyboard highlights it.
  const bool selected = (item.itemState & ODS_SELECTED) != 0 && entry->enabled;
  if (selected) {
    const RECT bar{row.left + 1, row.top, row.right - 1, row.bottom};
    Fill(dc, bar, selected_);
    Outline(dc, bar, selectedBorder_);
  }
  if (entry->image >= 0) {
    // With a 24 gutter, 16-pixel pictures and a 23-pixel row, the picture sits 4 pixels in and 3
    // down; ILD_BLEND50 dims pictures of disabled entries.
    const int x = row.left + (gutterWidth_ - imageWidth_) / 2;
    const int y = row.top + (row.bottom - row.top - imageHeight_) / 2;
    ImageList_Draw(images_.Get(), entry->image, dc, x, y, entry->enabled ? ILD_TRANSPARENT : ILD_BLEND50);
  }
  SelectObject(dc, font_.Get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, !entry->enabled ? disabled_ : selected ? selectedText_ : text_);
  // The caption starts after the gutter and kTextGap and stops 4 pixels short of the right edge;
  // DT_VCENTER works here because of DT_SINGLELINE.
  RECT text{row.left + gutterWidth_ + kTextGap, row.top, row.right - 4, row.bottom};
  DrawTextW(dc, entry->caption.c_str(), static_cast<int>(entry->caption.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  RestoreDC(dc, savedDC);
  return true;
}

}  // namespace pvwin32
