// The windows in Qt 6: a QApplication, the Qt widget set installed for the
// component layer, and the main window the host's forms show in.
#include "host/corvane/window_system.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "gui/widget_set.h"
#include "host/corvane/qt/bitmap_image.h"
#include "host/corvane/qt/main_window.h"
#include "widgetset/qt/qt_widget_set.h"

namespace corvane {
namespace qt {
namespace {

// The offscreen platform has no window system to raise a window, grab the
// keyboard or pass size hints to, and says so at every try; those lines tell
// nothing about the tour and are left out.  Every other message goes on.
QtMessageHandler g_qtMessages = nullptr;
void WithoutOffscreenLimits(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support "))) return;
  if (g_qtMessages != nullptr) g_qtMessages(type, context, message);
}

bool Offscreen() { return QGuiApplication::platformName() == "offscreen"; }

void SettleEvents() {
  for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
}

// A Qt menu as a scripted pick sees it: its actions carry the entries'
// positions in the source menu, and the one made active is the highlighted one
// at once (it shows so once the menu has painted again).
class QtOpenPopup final : public OpenPopup {
 public:
  QtOpenPopup(QMenu& menu, QWidget& window) : menu_(menu), window_(window) {}

  void Highlight(int position) override {
    for (QAction* action : menu_.actions())
      if (action->data().toInt() == position && !action->isSeparator()) menu_.setActiveAction(action);
  }
  bool ShowsHighlighted(int) const override { return true; }
  gui::TBitmap Picture() const override {
    SettleEvents();
    return ToBitmap(menu_.grab().toImage());
  }
  gui::TPoint Origin() const override {
    const QPoint at = window_.mapFromGlobal(menu_.mapToGlobal(QPoint(0, 0)));
    return {at.x(), at.y()};
  }

 private:
  QMenu& menu_;
  QWidget& window_;
};

class QtWindowSystem final : public WindowSystem {
 public:
  QtWindowSystem(int& argc, char** argv) : application_(argc, argv), installation_(widgets_) {
    if (Offscreen()) g_qtMessages = qInstallMessageHandler(&WithoutOffscreenLimits);
    widgets_.SetFormPlacement({[this](gui::TForm& form, QWidget& widget) { window_.AddForm(form, widget); },
                               [this](QWidget& widget) { window_.RemoveForm(widget); }});
    window_.show();
  }
  ~QtWindowSystem() override { widgets_.SetFormPlacement({}); }

  HostWindow& MainWindow() override { return window_; }
  bool HasScreen() const override { return !Offscreen(); }

  void Settle() override { SettleEvents(); }

  void RunUntilClosed() override { QApplication::exec(); }

  // Qt asks once, as the menu opens, and its answer stands: the driver's
  // first ask highlights the entry, the second takes the picture and picks.
  void SetPopupDriver(PopupDriver driver) override {
    if (!driver) {
      widgets_.SetPopupDriver(nullptr);
      return;
    }
    widgets_.SetPopupDriver([this, driver = std::move(driver)](QMenu& menu, gui::TTBPopupMenu& source) {
      QtOpenPopup popup(menu, window_);
      driver(popup, source, 0);
      return driver(popup, source, 1);
    });
  }

  bool WritePng(const std::filesystem::path& file, const gui::TBitmap& picture) const override {
    // A window's picture is opaque: RGB rows.
    return !picture.Empty() &&
           ToImage(picture).convertToFormat(QImage::Format_RGB32).save(QString::fromStdString(file.string()), "PNG");
  }

 private:
  QApplication application_;
  pvqt::TQtWidgetSet widgets_;
  gui::TWidgetSetInstallation installation_;
  qt::MainWindow window_;
};

}  // namespace
}  // namespace qt

std::unique_ptr<WindowSystem> OpenWindowSystem(int& argc, char** argv) {
  return std::make_unique<qt::QtWindowSystem>(argc, argv);
}

}  // namespace corvane
