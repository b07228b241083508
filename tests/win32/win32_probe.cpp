/*
 * Helpers that read a SysTreeView32 and drive native windows for the tests. Tree rows are walked
 * depth first through TVM_GETNEXTITEM and formatted by Line, so the control's rows and the
 * component's rows can be compared as equal string lists. Items are found by caption, and their
 * rectangles and hit points are read back from the control. Input is either posted to a window
 * after the cursor is moved there and then dispatched by PumpMessages, or sent as real input with
 * SendInput for a menu's loop. The pixel helpers count dark pixels and cut areas out of a
 * gui::TBitmap.
 */
#include "tests/win32/win32_probe.h"

#include <cstring>
#include <memory>

#include "widgetset/win32/win32_widget_set.h"

namespace pvtest {
namespace {

// Two spaces of indent per level, and an image of -1 adds no picture tag; e.g. level 1, "C0",
// image 3, not expanded, current gives "  C0 [image 3] [*]".
std::string Line(int level, const std::string& caption, int image, bool expanded, bool current) {
  std::string line(static_cast<std::size_t>(level) * 2, ' ');
  line += caption;
  if (image >= 0) line += " [image " + std::to_string(image) + "]";
  if (expanded) line += " [+]";
  if (current) line += " [*]";
  return line;
}

HTREEITEM Next(HWND tree, UINT relation, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

TVITEMEXW ReadItem(HWND tree, HTREEITEM item, UINT mask) {
  TVITEMEXW read{};
  // TVIF_HANDLE makes the control use hItem, and a stateMask of 0xFFFF asks for every state bit,
  // not only the expanded one.
  read.mask = mask | TVIF_HANDLE;
  read.hItem = item;
  read.stateMask = 0xFFFFu;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read));
  return read;
}

void AddControlRows(HWND tree, HTREEITEM parent, int level, bool pictures, HTREEITEM caret,
                    std::vector<std::string>& rows) {
  for (HTREEITEM item = Next(tree, TVGN_CHILD, parent); item != nullptr; item = Next(tree, TVGN_NEXT, item)) {
    const TVITEMEXW read = ReadItem(tree, item, TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE);
    const bool current = item == caret;
    // An item flagged expanded but without child items counts as collapsed, so it shows no [+] and
    // is not descended into.
    const bool expanded = (read.state & TVIS_EXPANDED) != 0 && Next(tree, TVGN_CHILD, item) != nullptr;
    // The current row reports its selected image and the others their normal image, the same
    // choice ComponentRows makes.
    rows.push_back(Line(level, ItemText(tree, item), pictures ? (current ? read.iSelectedImage : read.iImage) : -1,
                        expanded, current));
    if (expanded) AddControlRows(tree, item, level + 1, pictures, caret, rows);
  }
}

void PostAt(HWND window, UINT message, WPARAM keys, POINT client) {
  PostMessageW(window, message, keys, MAKELPARAM(client.x, client.y));
}

void MoveCursor(HWND window, POINT client) {
  POINT screen = client;
  ClientToScreen(window, &screen);
  SetCursorPos(screen.x, screen.y);
}

}  // namespace

void PumpMessages() {
  // Four rounds, each draining the queue and then flushing the Win32 widget set's deferred work,
  // so whatever one round's dispatch or flush queues is handled by a later round.
  for (int round = 0; round < 4; ++round) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // The flush happens only when the installed widget set is the Win32 one; any other set is
    // skipped.
    if (auto* widgets = dynamic_cast<pvwin32::TWin32WidgetSet*>(gui::InstalledWidgetSet())) widgets->Flush();
    Sleep(1);
  }
}

std::vector<std::string> ControlRows(HWND tree) {
  std::vector<std::string> rows;
  // Picture tags are added only when the control has a normal image list, mirroring the Images()
  // check in ComponentRows.
  const bool pictures = SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0) != 0;
  AddControlRows(tree, TVI_ROOT, 0, pictures, Next(tree, TVGN_CARET, nullptr), rows);
  return rows;
}

std::vector<std::string> ComponentRows(const gui::TTreeView& tree) {
  std::vector<std::string> rows;
  for (const gui::TTreeNode* node = tree.Items().GetFirstNode(); node != nullptr; node = node->GetNextVisible()) {
    const bool selected = tree.Selected() == node;
    // The selected node shows its SelectedIndex only when that index is set (0 or more), and
    // otherwise falls back to ImageIndex.
    const int image = selected && node->SelectedIndex() >= 0 ? node->SelectedIndex() : node->ImageIndex();
    rows.push_back(Line(node->Level(), node->Text(), tree.Images() != nullptr ? image : -1, node->Expanded(), selected));
  }
  return rows;
}

std::string ItemText(HWND tree, HTREEITEM item) {
  wchar_t text[512] = {};
  TVITEMEXW read{};
  read.mask = TVIF_TEXT | TVIF_HANDLE;
  read.hItem = item;
  read.pszText = text;
  // 511 leaves room for the terminator in the 512-character buffer; longer captions come back cut
  // short.
  read.cchTextMax = 511;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&read));
  return pvwin32::ToUtf8(read.pszText != nullptr ? std::wstring(read.pszText) : std::wstring());
}

HTREEITEM ItemWithCaption(HWND tree, const std::string& caption, HTREEITEM parent) {
  // TVI_ROOT is turned into null because TVGN_CHILD with a null item yields the first root. Only
  // direct children are searched, and the first match wins.
  for (HTREEITEM item = Next(tree, TVGN_CHILD, parent == TVI_ROOT ? nullptr : parent); item != nullptr;
       item = Next(tree, TVGN_NEXT, item))
    if (ItemText(tree, item) == caption) return item;
  return nullptr;
}

int ChildItemCount(HWND tree, HTREEITEM item) {
  int count = 0;
  for (HTREEITEM child = Next(tree, TVGN_CHILD, item); child != nullptr; child = Next(tree, TVGN_NEXT, child)) ++count;
  return count;
}

bool ItemExpanded(HWND tree, HTREEITEM item) { return (ReadItem(tree, item, TVIF_STATE).state & TVIS_EXPANDED) != 0; }

bool ItemHasButton(HWND tree, HTREEITEM item) { return ReadItem(tree, item, TVIF_CHILDREN).cChildren != 0; }

gui::TTreeNode* ItemNode(HWND tree, HTREEITEM item) {
  return reinterpret_cast<gui::TTreeNode*>(ReadItem(tree, item, TVIF_PARAM).lParam);
}

RECT CaptionRect(HWND tree, HTREEITEM item) {
  RECT rect{};
  // TRUE asks for the rectangle of the caption text only, not of the whole row.
  std::memcpy(&rect, &item, sizeof(item));  // TVM_GETITEMRECT takes the item in the rectangle
  SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
  return rect;
}

POINT CaptionPoint(HWND tree, HTREEITEM item) {
  const RECT rect = CaptionRect(tree, item);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

POINT ButtonPoint(HWND tree, HTREEITEM item) {
  const RECT caption = CaptionRect(tree, item);
  const int y = (caption.top + caption.bottom) / 2;
  // Scans leftward from the caption's left edge at mid-height, hit-testing each x until this
  // item's button is reported; the result is {-1, -1} when no button is found.
  for (int x = caption.left; x >= 0; --x) {
    TVHITTESTINFO hit{};
    hit.pt = {x, y};
    SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.hItem == item && (hit.flags & TVHT_ONITEMBUTTON) != 0) return hit.pt;
  }
  return {-1, -1};
}

void LeftClick(HWND window, POINT client) {
  MoveCursor(window, client);
  PostAt(window, WM_LBUTTONDOWN, MK_LBUTTON, client);
  PostAt(window, WM_LBUTTONUP, 0, client);
  PumpMessages();
}

void RightClick(HWND window, POINT client) {
  MoveCursor(window, client);
  PostAt(window, WM_RBUTTONDOWN, MK_RBUTTON, client);
  PostAt(window, WM_RBUTTONUP, 0, client);
  PumpMessages();
}

void DoubleClick(HWND window, POINT client) {
  MoveCursor(window, client);
  PostAt(window, WM_LBUTTONDOWN, MK_LBUTTON, client);
  PostAt(window, WM_LBUTTONUP, 0, client);
  PostAt(window, WM_LBUTTONDBLCLK, MK_LBUTTON, client);
  PostAt(window, WM_LBUTTONUP, 0, client);
  PumpMessages();
}

void Key(HWND window, UINT virtualKey) {
  PostMessageW(window, WM_KEYDOWN, virtualKey, 1);
  // Repeat count 1, with bit 30 (the key was down) and bit 31 (it is being released), as a real
  // key-up carries.
  PostMessageW(window, WM_KEYUP, virtualKey, 1 | (1u << 30) | (1u << 31));
  PumpMessages();
}

void MouseMoveTo(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  INPUT input{};
  input.type = INPUT_MOUSE;
  // A zero relative move after SetCursorPos produces a real input event at the new position, which
  // a menu's modal loop reads.
  input.mi.dwFlags = MOUSEEVENTF_MOVE;
  SendInput(1, &input, sizeof(input));
}

void MouseClickAt(POINT screen) {
  MouseMoveTo(screen);
  INPUT inputs[2]{};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

std::uint32_t PixelOf(COLORREF colour) {
  // Sets the alpha to opaque; e.g. RGB(0xB6, 0xBD, 0xD2) becomes 0xFFB6BDD2.
  return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

int InkPixels(const gui::TBitmap& picture, RECT area) {
  int ink = 0;
  // The area is clamped to the picture, so parts of it outside the picture count nothing.
  for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, picture.Height); ++y) {
    for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, picture.Width); ++x) {
      const std::uint32_t pixel = picture.Pixel(x, y);
      // Integer luma weighted 30/59/11 percent; e.g. 0xFF939393 gives 147, which is not ink, while
      // black gives 0.
      const int grey = (((pixel >> 16) & 0xFF) * 30 + ((pixel >> 8) & 0xFF) * 59 + (pixel & 0xFF) * 11) / 100;
      ink += grey < 128 ? 1 : 0;
    }
  }
  return ink;
}

gui::TBitmap Crop(const gui::TBitmap& picture, RECT area) {
  gui::TBitmap part(std::max<int>(area.right - area.left, 0), std::max<int>(area.bottom - area.top, 0));
  for (int y = 0; y < part.Height; ++y)
    for (int x = 0; x < part.Width; ++x) {
      const int sx = area.left + x;
      const int sy = area.top + y;
      // Source pixels outside the picture become 0, so the crop always has the requested size; a
      // negative width or height gives an empty bitmap.
      part.SetPixel(x, y, sx < picture.Width && sy < picture.Height && sx >= 0 && sy >= 0 ? picture.Pixel(sx, sy) : 0u);
    }
  return part;
}

}  // namespace pvtest
