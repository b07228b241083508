// corvane's main window in Qt: the host's forms as windows in an MDI area (the
// library's trees drawn in them by the Qt widget set), a dock with the
// modules' calls and the host's command transcript, and a tool bar whose
// buttons run the shared tools of HostWindow.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <map>
#include <string>

#include "host/corvane/host_window.h"

class QMdiArea;
class QMdiSubWindow;
class QPlainTextEdit;
class QSpinBox;

namespace corvane::qt {

class MainWindow final : public QMainWindow, public HostWindow {
 public:
  MainWindow();
  ~MainWindow() override;

  // Form widgets come and go with the host's forms.
  void AddForm(gui::TForm& form, QWidget& widget);
  void RemoveForm(QWidget& widget);

  bool Activate(const gui::TForm& form) override;
  void AppendModuleCall(const std::string& appID, const std::string& line) override;
  void AppendTranscript(const std::string& text) override;
  void ShowStatus(const std::string& text) override;
  gui::TBitmap Picture() override;

 protected:
  // Closing a form's window destroys the form, as the host's destroy command does.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  gui::TForm* ActiveForm() override;
  void ShowOpenFormDialog() override;
  void SessionChanged() override;
  QMdiSubWindow* SubWindowOf(const QWidget& widget) const;

  QMdiArea* area_;
  QPlainTextEdit* calls_;
  QPlainTextEdit* transcript_;
  QSpinBox* level_;
  QTimer poll_;
  std::map<const QWidget*, gui::TForm*> forms_;  // which form each form widget presents
  int formsPlaced_ = 0;
};

}  // namespace corvane::qt
