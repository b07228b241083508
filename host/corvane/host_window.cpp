/*
 * Lets the window's buttons and dialogs act through the attached session: each action becomes a
 * Command run by the session. Without a session, or without an active form holding a panel, an
 * action stops, either silently or after a status-bar message.
 */
#include "host/corvane/host_window.h"

#include "gui/forms.h"
#include "host/corvane/command_line.h"
#include "host/corvane/host_objects.h"
#include "host/corvane/open_form_request.h"
#include "host/corvane/session.h"

namespace corvane {

void HostWindow::SetSession(Session* session) {
  session_ = session;
  SessionChanged();
}

void HostWindow::OpenForm(const OpenFormRequest& request) {
  if (session_ == nullptr) return;
  session_->Run(OpenCommand(request));
  // The form comes to the front, whether it was made now or was there before.
  if (gui::TPanel* panel = session_->Host().FindPanel(request.panel))
    if (auto* form = dynamic_cast<gui::TForm*>(panel->Owner())) Activate(*form);
}

void HostWindow::AskToOpenForm() {
  if (session_ == nullptr) {
    ShowStatus("宿主尚未就绪");
    return;
  }
  ShowOpenFormDialog();
}

void HostWindow::SaveActiveForm() {
  // The form ID recorded when the form was made becomes save's second argument; for an unknown
  // form it is "", and save gets the panel name alone.
  if (gui::TPanel* panel = ActivePanel()) RunOnActivePanel("save", session_->Host().FormIdOf(*panel));
}

void HostWindow::RunOnActivePanel(const std::string& command, const std::string& argument) {
  gui::TPanel* panel = ActivePanel();
  if (panel == nullptr) return;
  Command run;
  run.name = command;
  run.arguments.push_back(panel->Name());
  if (!argument.empty()) run.arguments.push_back(argument);
  session_->Run(run);
}

void HostWindow::DestroyFormOfPanel(const std::string& panel) {
  // A panel that no longer exists runs no destroy command.
  if (session_ == nullptr || session_->Host().FindPanel(panel) == nullptr) return;
  Command destroy;
  destroy.name = "destroy";
  destroy.arguments.push_back(panel);
  session_->Run(destroy);
}

gui::TPanel* HostWindow::ActivePanel() {
  // The session check comes first, so without a session the status reports no active form.
  gui::TForm* form = session_ == nullptr ? nullptr : ActiveForm();
  if (form == nullptr) {
    ShowStatus("没有活动的表单");
    return nullptr;
  }
  gui::TPanel* panel = HostObjects::PanelIn(*form);
  if (panel == nullptr) ShowStatus("活动的表单没有面板");
  return panel;
}

}  // namespace corvane
