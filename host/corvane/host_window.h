// corvane's main window, whichever window system draws it: the host's forms
// side by side, the modules' calls as they happen and the host's command
// transcript, and tools that open a form and run the library's save,
// expand-to-level, level and clear exports on the active form.  What the
// tools do is written here once; a window system's main window (qt/, win32/)
// draws the window and hands its clicks in.
#pragma once

#include <string>

#include "gui/image_list.h"

namespace gui {
class TForm;
class TPanel;
}  // namespace gui

namespace corvane {

class Session;
struct OpenFormRequest;

class HostWindow {
 public:
  HostWindow() = default;
  virtual ~HostWindow() = default;
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // The session the tools act on (null: none yet).
  void SetSession(Session* session);
  // Opens a tree as the "open form" dialog asks: on the form of that panel,
  // made when there is none; the form comes to the front.
  void OpenForm(const OpenFormRequest& request);

  // Brings the form's window to the front; false when it has none here.
  virtual bool Activate(const gui::TForm& form) = 0;
  virtual void AppendModuleCall(const std::string& appID, const std::string& line) = 0;
  virtual void AppendTranscript(const std::string& text) = 0;
  virtual void ShowStatus(const std::string& text) = 0;
  // The window's inside as it shows now (0xAARRGGBB, opaque).
  virtual gui::TBitmap Picture() = 0;

 protected:
  Session* CurrentSession() const { return session_; }

  // What the tools do.
  void AskToOpenForm();
  void SaveActiveForm();
  void RunOnActivePanel(const std::string& command, const std::string& argument = {});
  // A form's window was closed: the form goes, as the host's destroy command takes it.
  void DestroyFormOfPanel(const std::string& panel);

  // The form whose window is the active one (null: none).
  virtual gui::TForm* ActiveForm() = 0;
  virtual void ShowOpenFormDialog() = 0;
  // The session came or went: calls that a person's clicks cause show up as they happen.
  virtual void SessionChanged() {}

 private:
  // The panel of the active form, or null (with a word in the status line).
  gui::TPanel* ActivePanel();

  Session* session_ = nullptr;
};

}  // namespace corvane
