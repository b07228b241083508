// The popup menu of a TTBPopupMenu: an owner-drawn Win32 popup with the
// entries' captions, pictures and separators, painted in the colours of the
// menu's skin (popup background, picture column, text, selected entry and its
// border, separator) with its owner's font, so Chinese captions draw with the
// frame's face whatever the process's locale.
#pragma once

#include <string>
#include <vector>

#include "gui/popup_menu.h"
#include "widgetset/win32/gdi_objects.h"

namespace pvwin32 {

class TSkinnedMenu {
 public:
  // Builds the entries of `source` (visible ones; disabled ones greyed).
  // Each entry's ID is its position in `source` plus one.
  explicit TSkinnedMenu(gui::TTBPopupMenu& source);

  bool Empty() const { return entries_.empty(); }
  HMENU Handle() const { return menu_.Get(); }

  // Runs the menu modally at `screenPoint` for `owner` (whose window procedure
  // passes WM_MEASUREITEM and WM_DRAWITEM here) and answers the position of
  // the picked entry in the source menu, or -1.
  int Track(HWND owner, POINT screenPoint);

  // Answer WM_MEASUREITEM / WM_DRAWITEM for this menu's entries; false for others.
  bool Measure(MEASUREITEMSTRUCT& item) const;
  bool Draw(const DRAWITEMSTRUCT& item) const;

 private:
  struct Entry {
    int position;
    std::wstring caption;
    int image;
    bool separator;
    bool enabled;
  };
  const Entry* EntryOf(ULONG_PTR data, UINT type) const;

  std::vector<Entry> entries_;
  TMenuHandle menu_;
  TFontHandle font_;
  TImageListHandle images_;
  TBrushHandle background_;
  int imageWidth_ = 16;
  int imageHeight_ = 16;
  int gutterWidth_ = 24;
  COLORREF popup_ = 0;
  COLORREF gutter_ = 0;
  COLORREF text_ = 0;
  COLORREF selected_ = 0;
  COLORREF selectedBorder_ = 0;
  COLORREF selectedText_ = 0;
  COLORREF separator_ = 0;
  COLORREF disabled_ = 0;
};

}  // namespace pvwin32
