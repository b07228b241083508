#include "host/corvane/gui_run.h"

#include <QApplication>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <iostream>
#include <optional>
#include <set>

#include "gui/forms.h"
#include "gui/popup_menu.h"
#include "host/corvane/diagnostics_output.h"
#include "host/corvane/gui_window.h"
#include "host/corvane/screenshots.h"
#include "host/corvane/session.h"
#include "host/corvane/transcript_tee.h"
#include "host/corvane/windowed_commands.h"
#include "widgetset/qt/qt_widget_set.h"

namespace corvane {
namespace {

// The offscreen platform has no window system to raise a window, grab the
// keyboard or pass size hints to, and says so at every try; those lines tell
// nothing about the tour and are left out.  Every other message goes on.
QtMessageHandler g_qtMessages = nullptr;
void WithoutOffscreenLimits(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support "))) return;
  if (g_qtMessages != nullptr) g_qtMessages(type, context, message);
}

void Settle() {
  for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
}

// The panel a command works on, by its position among the arguments.
std::optional<std::string> PanelArgument(const Command& command) {
  static const std::set<std::string> kOnFirst{"rclick", "pick", "dblclick", "toggle", "expand", "clear"};
  if (command.name == "open" && command.arguments.size() >= 3) return command.arguments[2];
  if (kOnFirst.count(command.name) != 0 && !command.arguments.empty()) return command.arguments[0];
  return std::nullopt;  // a command that changes no form
}

// Connects a session to the windows while it runs commands: the module
// calls go to the dock, scripted right-clicks drive the popups, and every
// form a command changes (and every popup) is photographed when asked.
class SessionInWindows {
 public:
  SessionInWindows(Session& session, MainWindow& window, pvqt::TQtWidgetSet& widgets, Screenshots* shots)
      : session_(session), window_(window), widgets_(widgets), shots_(shots) {
    window_.SetSession(&session_);
    session_.Logs().Watch([this](const std::string& appID, const std::string& line) {
      window_.AppendModuleCall(appID, line);
    });
    // Calls that the user's clicks cause show up as they happen.
    QObject::connect(&poll_, &QTimer::timeout, [this] { session_.Logs().Poll(); });
    poll_.start(150);
    session_.OnCommandDone([this](const Command& command, bool) { CommandDone(command); });
    widgets_.SetPopupDriver([this](QMenu& menu, gui::TTBPopupMenu& source) { return PopupOpened(menu, source); });
  }
  ~SessionInWindows() {
    widgets_.SetPopupDriver(nullptr);
    session_.OnCommandDone(nullptr);
    poll_.stop();
    session_.Logs().Poll();
    session_.Logs().Watch(nullptr);
    window_.SetSession(nullptr);
  }
  SessionInWindows(const SessionInWindows&) = delete;
  SessionInWindows& operator=(const SessionInWindows&) = delete;

 private:
  void CommandDone(const Command& command) {
    session_.Logs().Poll();
    Settle();
    const std::optional<std::string> panelName = PanelArgument(command);
    if (shots_ == nullptr || !panelName) return;
    gui::TPanel* panel = session_.Host().FindPanel(*panelName);
    auto* form = panel != nullptr ? dynamic_cast<gui::TForm*>(panel->Owner()) : nullptr;
    if (form == nullptr || !window_.Activate(*form)) return;
    Settle();
    shots_->Window(window_, *panelName + "-" + command.name);
  }

  std::optional<int> PopupOpened(QMenu& menu, gui::TTBPopupMenu& source) {
    // A command waiting for this menu answers; otherwise the user picks.
    const std::optional<int> answer = session_.AnswerPopup(source);
    if (answer && *answer >= 0) {
      for (QAction* action : menu.actions())
        if (action->data().toInt() == *answer && !action->isSeparator()) menu.setActiveAction(action);
    }
    if (shots_ != nullptr) {
      Settle();
      std::string label = "menu";
      if (const auto* frame = dynamic_cast<const gui::TControl*>(source.Owner()))
        if (frame->Parent() != nullptr) label = frame->Parent()->Name() + "-menu";
      shots_->WindowWithMenu(window_, menu, label);
    }
    return answer;
  }

  Session& session_;
  MainWindow& window_;
  pvqt::TQtWidgetSet& widgets_;
  Screenshots* shots_;
  QTimer poll_;
};

}  // namespace

int RunGui(const Options& options, int argc, char** argv) {
  QApplication application(argc, argv);
  // Without a screen to show windows on, or when taking pictures, the host
  // quits once its commands are done; otherwise a person closes the window.
  const bool interactive = !options.screenshotFolder && QGuiApplication::platformName() != "offscreen";
  if (QGuiApplication::platformName() == "offscreen") g_qtMessages = qInstallMessageHandler(&WithoutOffscreenLimits);
  pvqt::TQtWidgetSet widgets;
  gui::TWidgetSetInstallation installation(widgets);
  MainWindow window;
  widgets.SetFormPlacement({[&](gui::TForm& form, QWidget& widget) { window.AddForm(form, widget); },
                            [&](QWidget& widget) { window.RemoveForm(widget); }});
  std::optional<Screenshots> shots;
  if (options.screenshotFolder) shots.emplace(*options.screenshotFolder);
  window.show();
  Settle();

  TranscriptTee tee(std::cout, [&window](const std::string& line) { window.AppendTranscript(line); });
  std::ostream out(&tee);
  // Every diagnostic line shows in the log as well as on standard error.
  DiagnosticsLog diagnosticsInLog([&window](const std::string& line) { window.AppendTranscript(line + "\n"); });
  auto finish = [&](Session&) {
    if (interactive) {
      window.statusBar()->showMessage("命令已执行完毕: 可以在树上点击、展开、右击");
      QApplication::exec();
    }
  };

  std::optional<SessionInWindows> connected;
  const int status = RunCommandsInWindows(
      options, out,
      SessionWindows{[&](Session& session) { connected.emplace(session, window, widgets, shots ? &*shots : nullptr); },
                     finish, [&] { connected.reset(); }});
  out.flush();
  if (shots) std::cout << "screenshots: " << shots->Count() << " pictures in " << shots->Folder().string() << '\n';
  return status;
}

}  // namespace corvane
