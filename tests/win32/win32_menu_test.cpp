// The frame's events in native windows: a right-click opens the owner-drawn
// popup in the skin's colours, built from the database, and a click on an
// entry reaches the module with "2"; a double-click runs the execute function
// with "0@&@" and the node's number; Chinese captions draw as glyphs in the
// frame's font whatever the locale; unloading the library with its trees on
// screen takes them down cleanly.
#include <functional>
#include <optional>

#include "abi/cvsharemem.h"
#include "gui/popup_menu.h"
#include "host/corvane/win32/window_capture.h"
#include "tests/win32/win32_fixture.h"

namespace pvtest {
namespace {

constexpr UINT kGetMenuHandle = 0x01E1;  // MN_GETHMENU

// One entry of the open popup: its position in the component menu and where
// it is on the screen.
struct ShownEntry {
  int position;
  bool separator;
  RECT rect;
};

std::vector<ShownEntry> EntriesOf(HWND menuWindow) {
  auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, kGetMenuHandle, 0, 0));
  std::vector<ShownEntry> entries;
  for (int index = 0; index < GetMenuItemCount(menu); ++index) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_FTYPE;
    GetMenuItemInfoW(menu, static_cast<UINT>(index), TRUE, &info);
    RECT rect{};
    GetMenuItemRect(nullptr, menu, static_cast<UINT>(index), &rect);
    entries.push_back({static_cast<int>(info.wID) - 1, (info.fType & MFT_SEPARATOR) != 0, rect});
  }
  return entries;
}

POINT Centre(const RECT& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// The entry's rectangle in the menu window's own pixels.
RECT InWindow(HWND menuWindow, RECT screen) {
  RECT frame{};
  GetWindowRect(menuWindow, &frame);
  OffsetRect(&screen, -frame.left, -frame.top);
  return screen;
}

// What a step answers when the menu is not there yet (a hover still to be
// drawn): it is asked again at the next tick.
constexpr int kNotYet = -100;

// Right-clicks the item through the control and lets `steps` look at the open
// menu, one step per ask of the widget set's driver (a step answering kNotYet
// is asked again), until one answers a pick or -1.
bool RightClickWithMenu(pvwin32::TWin32WidgetSet& widgets, HWND control, HTREEITEM item,
                        std::vector<std::function<std::optional<int>(HWND, gui::TTBPopupMenu&)>> steps) {
  bool opened = false;
  std::size_t step = 0;
  widgets.SetPopupDriver([&](HWND__* menuWindow, gui::TTBPopupMenu& source, int) -> std::optional<int> {
    opened = true;
    if (step >= steps.size()) return -1;  // nothing more to do: dismissed
    const std::optional<int> answer = steps[step](menuWindow, source);
    if (answer == kNotYet) return std::nullopt;
    ++step;
    return answer;
  });
  RightClick(control, CaptionPoint(control, item));
  widgets.SetPopupDriver(nullptr);
  return opened;
}

// Whether the menu shows the entry at `index` highlighted (under the mouse).
bool Highlighted(HWND menuWindow, int index) {
  auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, kGetMenuHandle, 0, 0));
  return (GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION) & MF_HILITE) != 0;
}

TEST_F(Win32HostTest, ARightClickOpensTheSkinnedMenuOfTheNodeTypeAndAClickedEntryReachesTheModule) {
  gui::TPanel* panel = NewPanel("pnlQuery");
  ASSERT_EQ(Load(110, "11", panel), 0);
  HWND control = WindowOf(*TreeIn(*panel));
  const HTREEITEM group = ItemWithCaption(control, "财务报表查询");
  ASSERT_NE(group, nullptr);
  log_->Take();

  std::vector<std::string> captions;
  std::vector<bool> separators;
  RECT menuFrame{};
  std::uint32_t background = 0;
  std::uint32_t selected = 0;
  std::uint32_t gutter = 0;
  std::uint32_t separatorLine = 0;
  int captionInk = 0;
  std::vector<ShownEntry> entries;
  const bool opened = RightClickWithMenu(
      *widgets_, control, group,
      {[&](HWND menuWindow, gui::TTBPopupMenu& source) -> std::optional<int> {
         GetWindowRect(menuWindow, &menuFrame);
         entries = EntriesOf(menuWindow);
         for (const ShownEntry& entry : entries) {
           captions.push_back(entry.separator ? "" : source.Items(entry.position)->Caption());
           separators.push_back(entry.separator);
         }
         MouseMoveTo(Centre(entries.front().rect));  // the first entry under the mouse
         return std::nullopt;
       },
       [&, asks = 0](HWND menuWindow, gui::TTBPopupMenu&) mutable -> std::optional<int> {
         // The menu's loop moves the highlight when it reads the mouse move.
         if (!Highlighted(menuWindow, 0) && ++asks < 250) return kNotYet;
         const gui::TBitmap picture = corvane::win32::CaptureWindow(menuWindow);
         const RECT first = InWindow(menuWindow, entries[0].rect);
         selected = picture.Pixel(first.right - 6, (first.top + first.bottom) / 2);
         const RECT second = InWindow(menuWindow, entries[1].rect);
         gutter = picture.Pixel(second.left + 2, second.top + 1);
         background = picture.Pixel(second.right - 6, (second.top + second.bottom) / 2);
         captionInk = InkPixels(picture, {second.left + 30, second.top, second.right, second.bottom});
         for (const ShownEntry& entry : entries) {
           if (!entry.separator) continue;
           const RECT line = InWindow(menuWindow, entry.rect);
           for (int y = line.top; y < line.bottom; ++y) {
             const std::uint32_t colour = picture.Pixel((line.left + line.right) / 2, y);
             if (colour != background) separatorLine = colour;
           }
         }
         // The last entry, picked by a click on it.
         MouseClickAt(Centre(entries.back().rect));
         return std::nullopt;
       }});
  ASSERT_TRUE(opened);
  // Where the mouse was: the frame turned the tree's point into a screen point
  // through the components' bounds, which follow the windows.
  POINT clicked = CaptionPoint(control, group);
  ClientToScreen(control, &clicked);
  EXPECT_EQ(menuFrame.left, clicked.x);
  EXPECT_EQ(menuFrame.top, clicked.y);
  // The rows of the node type in mmIndex order; the hidden one is left out.
  EXPECT_EQ(captions, (std::vector<std::string>{"新建查询", "刷新", "", "导出结果"}));
  EXPECT_EQ(separators, (std::vector<bool>{false, false, true, false}));
  // The skin's colours: popup #F9F8F7, picture column #DBD8D1, selected entry
  // #B6BDD2, separator #939393; the caption has ink.
  EXPECT_EQ(background, 0xFFF9F8F7u);
  EXPECT_EQ(gutter, 0xFFDBD8D1u);
  EXPECT_EQ(selected, 0xFFB6BDD2u);
  EXPECT_EQ(separatorLine, 0xFF939393u);
  EXPECT_GT(captionInk, 20);

  const std::vector<std::string> calls = log_->Take();
  ASSERT_EQ(CountContaining(calls, "6: \"2\""), 1) << ::testing::PrintToString(calls);
  EXPECT_EQ(CountContaining(calls, "4: 1105"), 1);
  EXPECT_EQ(CountContaining(calls, "财务报表查询"), 1);
  // The right-click selected the node, in the component and in the control.
  EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageW(control, TVM_GETNEXTITEM, TVGN_CARET, 0)), group);
}

TEST_F(Win32HostTest, ANodeWithoutMenuOpensNoneAndADismissedMenuCallsNobody) {
  gui::TPanel* panel = NewPanel("pnlAudit");
  ASSERT_EQ(Load(130, "13", panel), 0);
  HWND control = WindowOf(*TreeIn(*panel));
  log_->Take();
  // The audit-function branch node carries no record: no menu.
  EXPECT_FALSE(RightClickWithMenu(*widgets_, control, ItemWithCaption(control, "已验证审计方法"), {}));
  EXPECT_TRUE(RightClickWithMenu(*widgets_, control, ItemWithCaption(control, "实质性程序"), {}));
  EXPECT_TRUE(log_->Take().empty());
}

TEST_F(Win32HostTest, ADoubleClickRunsTheExecuteFunctionWithTheNodesNumber) {
  gui::TPanel* panel = NewPanel("pnlQuery");
  ASSERT_EQ(Load(110, "11", panel), 0);
  ASSERT_EQ(Expand("1", panel), 1);
  HWND control = WindowOf(*TreeIn(*panel));
  const HTREEITEM query = ItemWithCaption(control, "应收账款账龄分析", ItemWithCaption(control, "常用查询"));
  ASSERT_NE(query, nullptr);
  log_->Take();
  DoubleClick(control, CaptionPoint(control, query));
  const std::vector<std::string> calls = log_->Take();
  ASSERT_EQ(calls.size(), 1u) << ::testing::PrintToString(calls);
  EXPECT_NE(calls[0].find("6: \"0@&@11\""), std::string::npos) << calls[0];
  EXPECT_NE(calls[0].find("4: 1101"), std::string::npos) << calls[0];
  EXPECT_NE(calls[0].find("应收账款账龄分析"), std::string::npos) << calls[0];
}

TEST_F(Win32HostTest, ChineseCaptionsDrawAsGlyphsInTheFramesFont) {
  gui::TPanel* panel = NewPanel("pnlQuery");
  ASSERT_EQ(Load(110, "11", panel), 0);
  HWND control = WindowOf(*TreeIn(*panel));
  // "宋体" at height -12 with the GB2312 character set, resolved by the
  // system's font substitution to an installed CJK face.
  auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW asked{};
  GetObjectW(font, sizeof(asked), &asked);
  EXPECT_EQ(std::wstring(asked.lfFaceName), L"宋体");
  EXPECT_EQ(asked.lfHeight, -12);
  EXPECT_EQ(asked.lfCharSet, GB2312_CHARSET);
  HDC dc = GetDC(control);
  HGDIOBJ previous = SelectObject(dc, font);
  EXPECT_EQ(GetTextCharset(dc), GB2312_CHARSET);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);

  // Two captions of four characters each: drawn as boxes both would look alike.
  const gui::TBitmap shot = corvane::win32::CaptureWindow(control, true);
  const RECT first = CaptionRect(control, ItemWithCaption(control, "常用查询"));
  const RECT second = CaptionRect(control, ItemWithCaption(control, "专项查询"));
  EXPECT_GT(InkPixels(shot, first), 30);
  EXPECT_GT(InkPixels(shot, second), 30);
  const RECT sameSize{second.left, second.top, second.left + (first.right - first.left), second.top + (first.bottom - first.top)};
  EXPECT_NE(Crop(shot, first).Pixels, Crop(shot, sameSize).Pixels);
}

TEST_F(Win32HostTest, UnloadingTheLibraryWithItsTreesOnScreenTakesThemDownCleanly) {
  gui::TPanel* panel = NewPanel("pnlSubject");
  ASSERT_EQ(Load(120, "12", panel), 0);
  ASSERT_EQ(Expand("1", panel), 1);
  HWND control = WindowOf(*TreeIn(*panel));
  ASSERT_GT(SendMessageW(control, TVM_GETCOUNT, 0, 0), 0);
  ASSERT_GT(CVShareLiveBlocks(), heapBlocksAtStart_);

  library_.reset();  // FreeLibrary with the frame, its tree and its records still there
  PumpMessages();
  EXPECT_EQ(panel->ControlCount(), 0);
  EXPECT_EQ(host_->Application().FindComponent("FrameTreeManage"), nullptr);
  EXPECT_EQ(CVShareLiveBlocks(), heapBlocksAtStart_);  // the records went back
  EXPECT_FALSE(IsWindow(control));
  // The host's window is still there and works.
  EXPECT_FALSE(corvane::win32::CaptureWindow(WindowOf(*panel)).Empty());
  EXPECT_TRUE(IsWindowVisible(WindowOf(*panel)));
}

}  // namespace
}  // namespace pvtest
