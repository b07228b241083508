#include "host/corvane/gui_run.h"

#include <iostream>
#include <optional>
#include <set>
#include <string>

#include "gui/forms.h"
#include "gui/popup_menu.h"
#include "host/corvane/diagnostics_output.h"
#include "host/corvane/host_window.h"
#include "host/corvane/screenshots.h"
#include "host/corvane/session.h"
#include "host/corvane/transcript_tee.h"
#include "host/corvane/window_system.h"
#include "host/corvane/windowed_commands.h"

namespace corvane {
namespace {

// How many asks a scripted pick waits for its entry to show highlighted.
constexpr int kHighlightAsks = 100;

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
  SessionInWindows(Session& session, WindowSystem& windows, Screenshots* shots)
      : session_(session), windows_(windows), window_(windows.MainWindow()), shots_(shots) {
    window_.SetSession(&session_);
    session_.Logs().Watch([this](const std::string& appID, const std::string& line) {
      window_.AppendModuleCall(appID, line);
    });
    session_.OnCommandDone([this](const Command& command, bool) { CommandDone(command); });
    windows_.SetPopupDriver([this](OpenPopup& menu, gui::TTBPopupMenu& source, int call) {
      return PopupAsked(menu, source, call);
    });
  }
  ~SessionInWindows() {
    windows_.SetPopupDriver(nullptr);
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
    windows_.Settle();
    const std::optional<std::string> panelName = PanelArgument(command);
    if (shots_ == nullptr || !panelName) return;
    gui::TPanel* panel = session_.Host().FindPanel(*panelName);
    auto* form = panel != nullptr ? dynamic_cast<gui::TForm*>(panel->Owner()) : nullptr;
    if (form == nullptr || !window_.Activate(*form)) return;
    windows_.Settle();
    shots_->Take(window_.Picture(), *panelName + "-" + command.name);
  }

  std::optional<int> PopupAsked(OpenPopup& menu, gui::TTBPopupMenu& source, int call) {
    if (call == 0) {
      // A command waiting for this menu answers; otherwise the user picks.
      pictured_ = false;
      answer_ = session_.AnswerPopup(source);
      if (answer_ && *answer_ >= 0) menu.Highlight(*answer_);
      return std::nullopt;  // a later ask sees the entry highlighted
    }
    if (answer_ && *answer_ >= 0 && !menu.ShowsHighlighted(*answer_) && call < kHighlightAsks) return std::nullopt;
    if (!pictured_ && shots_ != nullptr) {
      pictured_ = true;
      std::string label = "menu";
      if (const auto* frame = dynamic_cast<const gui::TControl*>(source.Owner()))
        if (frame->Parent() != nullptr) label = frame->Parent()->Name() + "-menu";
      const gui::TBitmap shown = menu.Picture();
      shots_->TakeWithMenu(window_.Picture(), shown, menu.Origin(), label);
    }
    return answer_;
  }

  Session& session_;
  WindowSystem& windows_;
  HostWindow& window_;
  Screenshots* shots_;
  std::optional<int> answer_;
  bool pictured_ = false;
};

}  // namespace

int RunGui(const Options& options, int argc, char** argv) {
  const std::unique_ptr<WindowSystem> windows = OpenWindowSystem(argc, argv);
  HostWindow& window = windows->MainWindow();
  // Without a screen to show windows on, or when taking pictures, the host
  // quits once its commands are done; otherwise a person closes the window.
  const bool interactive = !options.screenshotFolder && windows->HasScreen();
  std::optional<Screenshots> shots;
  if (options.screenshotFolder)
    shots.emplace(*options.screenshotFolder, [&windows](const std::filesystem::path& file, const gui::TBitmap& picture) {
      return windows->WritePng(file, picture);
    });
  windows->Settle();

  TranscriptTee tee(std::cout, [&window](const std::string& line) { window.AppendTranscript(line); });
  std::ostream out(&tee);
  // Every diagnostic line shows in the log as well as on standard error.
  DiagnosticsLog diagnosticsInLog([&window](const std::string& line) { window.AppendTranscript(line + "\n"); });
  auto finish = [&](Session&) {
    if (!interactive) return;
    window.ShowStatus("命令已执行完毕: 可以在树上点击、展开、右击");
    windows->RunUntilClosed();
  };

  std::optional<SessionInWindows> connected;
  const int status = RunCommandsInWindows(
      options, out,
      SessionWindows{[&](Session& session) { connected.emplace(session, *windows, shots ? &*shots : nullptr); },
                     finish, [&] { connected.reset(); }});
  out.flush();
  if (shots) std::cout << "screenshots: " << shots->Count() << " pictures in " << shots->Folder().string() << '\n';
  return status;
}

}  // namespace corvane
