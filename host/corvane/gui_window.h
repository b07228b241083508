// corvane's main window: the host's forms as windows in an MDI area (the
// library's trees drawn in them by the Qt widget set), a dock with the
// modules' calls as they happen and the host's command transcript, and tool
// buttons to open a form and for the library's save, expand-to-level, level and clear exports on
// the active form.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <string>

class QMdiArea;
class QMdiSubWindow;
class QPlainTextEdit;
class QSpinBox;

namespace gui {
class TForm;
class TPanel;
}  // namespace gui

namespace corvane {

class Session;
struct OpenFormRequest;

class MainWindow final : public QMainWindow {
 public:
  MainWindow();
  ~MainWindow() override;

  // The session the tool buttons act on (null: none yet).
  void SetSession(Session* session);

  // Form widgets come and go with the host's forms.
  void AddForm(gui::TForm& form, QWidget& widget);
  void RemoveForm(QWidget& widget);
  // Brings the form's window to the front; false when it has none here.
  bool Activate(const gui::TForm& form);

  // Opens a tree as the "open form" dialog asks: on the form of that panel,
  // made when there is none.
  void OpenForm(const OpenFormRequest& request);

  void AppendModuleCall(const std::string& appID, const std::string& line);
  void AppendTranscript(const std::string& text);

 protected:
  // Closing a form's window destroys the form, as the host's destroy command does.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AskToOpenForm();
  // The panel of the active form, or null (with a word in the status bar).
  gui::TPanel* ActivePanel();
  void RunOnActivePanel(const std::string& command, const std::string& argument);
  QMdiSubWindow* SubWindowOf(const QWidget& widget) const;

  Session* session_ = nullptr;
  QMdiArea* area_;
  QPlainTextEdit* calls_;
  QPlainTextEdit* transcript_;
  QSpinBox* level_;
  int formsPlaced_ = 0;
};

}  // namespace corvane
