// The windows on Windows: the Win32 widget set installed for the component
// layer and the main window the host's forms show in, all native windows.
#include "host/corvane/window_system.h"

#include "gui/widget_set.h"
#include "host/corvane/win32/main_window.h"
#include "host/corvane/win32/png_writer.h"
#include "host/corvane/win32/window_capture.h"
#include "host/corvane/win32/windows_api.h"
#include "widgetset/win32/win32_widget_set.h"

namespace corvane {
namespace win32 {
namespace {

constexpr UINT kGetMenuHandle = 0x01E1;  // MN_GETHMENU

// A popup's window as a scripted pick sees it: its menu's item IDs are the
// entries' positions in the source menu plus one, and an entry shows
// highlighted once the menu's own loop has read the mouse move onto it.
class Win32OpenPopup final : public OpenPopup {
 public:
  Win32OpenPopup(HWND menuWindow, HWND mainWindow) : menuWindow_(menuWindow), mainWindow_(mainWindow) {}

  void Highlight(int position) override {
    const HMENU menu = Menu();
    for (int index = 0; index < GetMenuItemCount(menu); ++index) {
      if (static_cast<int>(GetMenuItemID(menu, index)) != position + 1) continue;
      RECT rect{};
      if (!GetMenuItemRect(nullptr, menu, static_cast<UINT>(index), &rect)) return;
      SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
      INPUT input{};
      input.type = INPUT_MOUSE;
      input.mi.dwFlags = MOUSEEVENTF_MOVE;
      SendInput(1, &input, sizeof(input));
      return;
    }
  }

  bool ShowsHighlighted(int position) const override {
    return (GetMenuState(Menu(), static_cast<UINT>(position + 1), MF_BYCOMMAND) & MF_HILITE) != 0;
  }

  gui::TBitmap Picture() const override { return CaptureWindow(menuWindow_); }

  gui::TPoint Origin() const override {
    RECT frame{};
    GetWindowRect(menuWindow_, &frame);
    POINT at{frame.left, frame.top};
    ScreenToClient(mainWindow_, &at);
    return {at.x, at.y};
  }

 private:
  HMENU Menu() const { return reinterpret_cast<HMENU>(SendMessageW(menuWindow_, kGetMenuHandle, 0, 0)); }

  HWND menuWindow_;
  HWND mainWindow_;
};

class Win32WindowSystem final : public WindowSystem {
 public:
  Win32WindowSystem() : installation_(widgets_) {
    widgets_.SetFormPlacement({[this](gui::TForm& form, HWND__* formWindow) { window_.PlaceForm(form, formWindow); },
                               [this](HWND__* formWindow) { window_.UnplaceForm(formWindow); }});
  }
  ~Win32WindowSystem() override { widgets_.SetFormPlacement({}); }

  HostWindow& MainWindow() override { return window_; }
  bool HasScreen() const override { return true; }
  void Settle() override { PumpWindowMessages(); }
  void RunUntilClosed() override { window_.RunUntilClosed(); }

  void SetPopupDriver(PopupDriver driver) override {
    if (!driver) {
      widgets_.SetPopupDriver(nullptr);
      return;
    }
    widgets_.SetPopupDriver([this, driver = std::move(driver)](HWND__* menu, gui::TTBPopupMenu& source, int call) {
      Win32OpenPopup popup(menu, window_.Handle());
      return driver(popup, source, call);
    });
  }

  bool WritePng(const std::filesystem::path& file, const gui::TBitmap& picture) const override {
    return win32::WritePng(file, picture);
  }

 private:
  pvwin32::TWin32WidgetSet widgets_;
  gui::TWidgetSetInstallation installation_;
  win32::MainWindow window_;
};

}  // namespace
}  // namespace win32

std::unique_ptr<WindowSystem> OpenWindowSystem(int&, char**) { return std::make_unique<win32::Win32WindowSystem>(); }

}  // namespace corvane
