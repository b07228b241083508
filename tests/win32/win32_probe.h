// Reading and driving the native windows of the Win32 widget set as a user
// and a screen reader would: the SysTreeView32's items, clicks posted to the
// controls with the cursor where the click is, the pixels a window shows.
#pragma once

#include <string>
#include <vector>

#include "gui/image_list.h"
#include "gui/tree_view.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

namespace pvtest {

// Dispatches what is queued (posted clicks, paints, the widget sets'
// deferred work), a few rounds.
void PumpMessages();

// Every row the control shows, depth first, as "<indent><caption> [image N]
// [+] [*]" lines: the picture shown (the selected one on the selected row),
// expanded, selected.  Items under a collapsed item are left out.
std::vector<std::string> ControlRows(HWND tree);
// The same lines from the component tree, for the nodes a user sees.
std::vector<std::string> ComponentRows(const gui::TTreeView& tree);

std::string ItemText(HWND tree, HTREEITEM item);
// The first item with `caption` among the children of `parent` (TVI_ROOT:
// the top level), or null.
HTREEITEM ItemWithCaption(HWND tree, const std::string& caption, HTREEITEM parent = TVI_ROOT);
int ChildItemCount(HWND tree, HTREEITEM item);
bool ItemExpanded(HWND tree, HTREEITEM item);
// Whether the item shows a button (cChildren).
bool ItemHasButton(HWND tree, HTREEITEM item);
gui::TTreeNode* ItemNode(HWND tree, HTREEITEM item);

// Points in the control's client area: the item's expand button, its caption.
POINT ButtonPoint(HWND tree, HTREEITEM item);
POINT CaptionPoint(HWND tree, HTREEITEM item);
RECT CaptionRect(HWND tree, HTREEITEM item);

// Input posted to a window at a point of its client area, the cursor moved
// there first (the controls read the message position), then dispatched.
void LeftClick(HWND window, POINT client);
void RightClick(HWND window, POINT client);
void DoubleClick(HWND window, POINT client);
void Key(HWND window, UINT virtualKey);

// Real mouse input at a screen point (what a menu's loop reads).
void MouseMoveTo(POINT screen);
void MouseClickAt(POINT screen);

// Pixels (0xAARRGGBB) as gui::TBitmap keeps them; the colour of a COLORREF.
std::uint32_t PixelOf(COLORREF colour);
// Pixels darker than mid-grey in the area.
int InkPixels(const gui::TBitmap& picture, RECT area);
gui::TBitmap Crop(const gui::TBitmap& picture, RECT area);

}  // namespace pvtest
