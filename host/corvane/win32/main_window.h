// corvane's main window in native Win32 windows: the host's forms side by side
// in an area (the library's trees drawn in them by the Win32 widget set), the
// modules' calls and the host's command transcript below them, a status line,
// and tool buttons that run the shared tools of HostWindow.  <windows.h>
// stays in the .cpp: handles are HWND__*.
#pragma once

#include <memory>
#include <string>

#include "host/corvane/host_window.h"

struct HWND__;

namespace corvane::win32 {

class MainWindow final : public HostWindow {
 public:
  MainWindow();
  ~MainWindow() override;

  HWND__* Handle() const;

  // Form windows come and go with the host's forms.
  void PlaceForm(gui::TForm& form, HWND__* window);
  void UnplaceForm(HWND__* window);

  bool Activate(const gui::TForm& form) override;
  void AppendModuleCall(const std::string& appID, const std::string& line) override;
  void AppendTranscript(const std::string& text) override;
  void ShowStatus(const std::string& text) override;
  gui::TBitmap Picture() override;

  // Runs the message loop until the window is closed.
  void RunUntilClosed();

 private:
  gui::TForm* ActiveForm() override;
  void ShowOpenFormDialog() override;
  void SessionChanged() override;

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Dispatches what is queued (repaints, the widget set's deferred work).
void PumpWindowMessages();

}  // namespace corvane::win32
