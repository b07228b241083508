// corvane's main window on Windows: the host's forms side by side in an area
// (the library's trees drawn in them by the Win32 widget set), the modules'
// calls as they happen and the host's command transcript below them, a tool
// button that opens a form, and tool buttons for the library's save,
// expand-to-level, level and clear exports on the active form.  <windows.h>
// stays in the .cpp: handles are HWND__*.
#pragma once

#include <memory>
#include <string>

struct HWND__;

namespace gui {
class TForm;
class TPanel;
}  // namespace gui

namespace corvane {

class Session;
struct OpenFormRequest;

class Win32MainWindow {
 public:
  Win32MainWindow();
  ~Win32MainWindow();
  Win32MainWindow(const Win32MainWindow&) = delete;
  Win32MainWindow& operator=(const Win32MainWindow&) = delete;

  HWND__* Handle() const;
  // The session the tool buttons act on (null: none yet).
  void SetSession(Session* session);

  // Form windows come and go with the host's forms.
  void PlaceForm(gui::TForm& form, HWND__* window);
  void UnplaceForm(HWND__* window);
  // Makes the form the active one; false when it has no window here.
  bool Activate(const gui::TForm& form);

  // Opens a tree as the "open form" dialog asks: on the form of that panel,
  // made when there is none.
  void OpenForm(const OpenFormRequest& request);

  void AppendModuleCall(const std::string& appID, const std::string& line);
  void AppendTranscript(const std::string& text);
  void ShowStatus(const std::string& text);

  // Runs the message loop until the window is closed.
  void RunUntilClosed();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Dispatches what is queued (repaints, the widget set's deferred work).
void PumpWindowMessages();

}  // namespace corvane
