// `corvane --gui` on Windows: the same host with native windows (the Win32
// widget set): the commands of a script or the demo tour run in them, with
// pictures of every form a command changes and of every popup as it opens
// when a screenshot folder is given.
#include "host/corvane/gui_run.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>

#include "gui/forms.h"
#include "gui/popup_menu.h"
#include "host/corvane/diagnostics_output.h"
#include "host/corvane/session.h"
#include "host/corvane/transcript_tee.h"
#include "host/corvane/windowed_commands.h"
#include "host/corvane/win32_main_window.h"
#include "widgetset/win32/win32_widget_set.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace corvane {
namespace {

constexpr UINT kGetMenuHandle = 0x01E1;  // MN_GETHMENU
// How many asks (20 ms apart) a scripted pick waits for its entry to show highlighted.
constexpr int kHoverAsks = 100;

// Pictures of the main window as PNG files, numbered in the order they are
// taken: "007-pnlQuery-toggle.png".
class Screenshots {
 public:
  explicit Screenshots(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
  }
  const std::filesystem::path& Folder() const { return folder_; }
  int Count() const { return count_; }

  // The window's client area as it shows now, and an open menu drawn where
  // it is on the screen, with a soft shadow as a desktop draws one.
  void Take(HWND window, const std::string& label, HWND menu = nullptr) {
    gui::TBitmap picture = pvwin32::CaptureWindow(window, true);
    if (menu != nullptr) {
      const gui::TBitmap shown = pvwin32::CaptureWindow(menu);
      RECT frame{};
      GetWindowRect(menu, &frame);
      POINT at{frame.left, frame.top};
      ScreenToClient(window, &at);
      for (int y = 0; y < shown.Height; ++y)
        for (int x = 0; x < shown.Width; ++x) {
          const int sx = at.x + x + 3;
          const int sy = at.y + y + 3;
          if (sx < picture.Width && sy < picture.Height && sx >= 0 && sy >= 0) {
            const std::uint32_t under = picture.Pixel(sx, sy);
            const auto darker = [](std::uint32_t channel) { return channel * 84 / 100; };
            picture.SetPixel(sx, sy, 0xFF000000u | (darker((under >> 16) & 0xFF) << 16) |
                                         (darker((under >> 8) & 0xFF) << 8) | darker(under & 0xFF));
          }
        }
      for (int y = 0; y < shown.Height; ++y)
        for (int x = 0; x < shown.Width; ++x) {
          const int dx = at.x + x;
          const int dy = at.y + y;
          if (dx < picture.Width && dy < picture.Height && dx >= 0 && dy >= 0) picture.SetPixel(dx, dy, shown.Pixel(x, y));
        }
    }
    char number[16];
    std::snprintf(number, sizeof number, "%03d-", ++count_);
    const std::filesystem::path file = folder_ / (number + label + ".png");
    if (!pvwin32::WritePng(pvwin32::ToUtf8(file.wstring()), picture)) throw std::runtime_error("cannot write " + file.string());
  }

 private:
  std::filesystem::path folder_;
  int count_ = 0;
};

// The panel a command works on, by its position among the arguments.
std::optional<std::string> PanelArgument(const Command& command) {
  static const std::set<std::string> kOnFirst{"rclick", "pick", "dblclick", "toggle", "expand", "clear"};
  if (command.name == "open" && command.arguments.size() >= 3) return command.arguments[2];
  if (kOnFirst.count(command.name) != 0 && !command.arguments.empty()) return command.arguments[0];
  return std::nullopt;  // a command that changes no form
}

// Connects a session to the windows while it runs commands: the module calls
// go to the log, scripted right-clicks drive the popups, and every form a
// command changes (and every popup) is photographed when asked.
class SessionInWindows {
 public:
  SessionInWindows(Session& session, Win32MainWindow& window, pvwin32::TWin32WidgetSet& widgets, Screenshots* shots)
      : session_(session), window_(window), widgets_(widgets), shots_(shots) {
    window_.SetSession(&session_);
    session_.Logs().Watch([this](const std::string& appID, const std::string& line) {
      window_.AppendModuleCall(appID, line);
    });
    session_.OnCommandDone([this](const Command& command, bool) { CommandDone(command); });
    widgets_.SetPopupDriver([this](HWND__* menu, gui::TTBPopupMenu& source, int call) {
      return PopupOpen(menu, source, call);
    });
  }
  ~SessionInWindows() {
    widgets_.SetPopupDriver(nullptr);
    session_.OnCommandDone(nullptr);
    session_.Logs().Poll();
    session_.Logs().Watch(nullptr);
    window_.SetSession(nullptr);
  }
  SessionInWindows(const SessionInWindows&) = delete;
  SessionInWindows& operator=(const SessionInWindows&) = delete;

 private:
  void CommandDone(const Command& command) {
    session_.Logs().Poll();
    PumpWindowMessages();
    const std::optional<std::string> panelName = PanelArgument(command);
    if (shots_ == nullptr || !panelName) return;
    gui::TPanel* panel = session_.Host().FindPanel(*panelName);
    auto* form = panel != nullptr ? dynamic_cast<gui::TForm*>(panel->Owner()) : nullptr;
    if (form == nullptr || !window_.Activate(*form)) return;
    PumpWindowMessages();
    shots_->Take(window_.Handle(), *panelName + "-" + command.name);
  }

  // Asked as the menu opens and then every few milliseconds while it is open.
  std::optional<int> PopupOpen(HWND menu, gui::TTBPopupMenu& source, int call) {
    if (call == 0) {
      // A command waiting for this menu answers; otherwise the user picks.
      pictured_ = false;
      answer_ = session_.AnswerPopup(source);
      if (answer_ && *answer_ >= 0) HoverEntry(menu, *answer_);
      return std::nullopt;  // the next ask sees the entry highlighted
    }
    // The entry to pick shows highlighted once the menu's loop read the mouse move.
    if (answer_ && *answer_ >= 0 && !Highlighted(menu, *answer_) && call < kHoverAsks) return std::nullopt;
    if (!pictured_ && shots_ != nullptr) {
      pictured_ = true;
      std::string label = "menu";
      if (const auto* frame = dynamic_cast<const gui::TControl*>(source.Owner()))
        if (frame->Parent() != nullptr) label = frame->Parent()->Name() + "-menu";
      shots_->Take(window_.Handle(), label, menu);
    }
    return answer_;
  }

  // Whether the entry at `position` of the source menu shows highlighted.
  static bool Highlighted(HWND menuWindow, int position) {
    auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, kGetMenuHandle, 0, 0));
    return (GetMenuState(menu, static_cast<UINT>(position + 1), MF_BYCOMMAND) & MF_HILITE) != 0;
  }

  // Moves the mouse onto the entry at `position` of the source menu.
  static void HoverEntry(HWND menuWindow, int position) {
    auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, kGetMenuHandle, 0, 0));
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

  Session& session_;
  Win32MainWindow& window_;
  pvwin32::TWin32WidgetSet& widgets_;
  Screenshots* shots_;
  std::optional<int> answer_;
  bool pictured_ = false;
};

}  // namespace

int RunGui(const Options& options, int, char**) {
  // Without a screenshot folder a person closes the window once the commands
  // are done; with one the host quits.
  const bool interactive = !options.screenshotFolder;
  pvwin32::TWin32WidgetSet widgets;
  gui::TWidgetSetInstallation installation(widgets);
  Win32MainWindow window;
  widgets.SetFormPlacement({[&](gui::TForm& form, HWND__* formWindow) { window.PlaceForm(form, formWindow); },
                            [&](HWND__* formWindow) { window.UnplaceForm(formWindow); }});
  std::optional<Screenshots> shots;
  if (options.screenshotFolder) shots.emplace(*options.screenshotFolder);
  PumpWindowMessages();

  TranscriptTee tee(std::cout, [&window](const std::string& line) { window.AppendTranscript(line); });
  std::ostream out(&tee);
  // Every diagnostic line shows in the log as well as on standard error.
  DiagnosticsLog diagnosticsInLog([&window](const std::string& line) { window.AppendTranscript(line + "\n"); });
  auto finish = [&](Session&) {
    if (!interactive) return;
    window.ShowStatus("命令已执行完毕: 可以在树上点击、展开、右击");
    window.RunUntilClosed();
  };

  std::optional<SessionInWindows> connected;
  const int status = RunCommandsInWindows(
      options, out,
      SessionWindows{[&](Session& session) { connected.emplace(session, window, widgets, shots ? &*shots : nullptr); },
                     finish, [&] { connected.reset(); }});
  out.flush();
  widgets.SetFormPlacement({});
  if (shots) std::cout << "screenshots: " << shots->Count() << " pictures in " << shots->Folder().string() << '\n';
  return status;
}

}  // namespace corvane
