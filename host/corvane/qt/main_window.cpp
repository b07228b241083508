/*
 * Builds the Qt main window: an MDI area with one subwindow per host form, a tool bar whose
 * actions call HostWindow's shared tools, and a bottom dock with the module-call and transcript
 * logs. forms_ maps each form widget to its form. ActiveForm, Activate and the close filter all
 * look there, so AddForm and RemoveForm keep it in step with the subwindows. While a session is
 * set, a timer polls its module logs. A subwindow's close is refused and turned into a deferred
 * destroy of its form.
 */
#include "host/corvane/qt/main_window.h"

#include <QDockWidget>
#include <QEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <cstdint>
#include <limits>
#include <map>

#include "gui/forms.h"
#include "gui/stock_images.h"
#include "host/corvane/host_objects.h"
#include "host/corvane/session.h"
#include "host/corvane/qt/bitmap_image.h"
#include "host/corvane/qt/open_form_dialog.h"

namespace corvane::qt {
namespace {

constexpr int kFormWidth = 330;
constexpr int kFormGap = 6;

QIcon Icon(gui::TStockImage kind) {
  QIcon icon;
  // Three sizes let Qt pick a sharp pixmap for the 16-pixel tool buttons and for larger uses.
  for (int size : {16, 24, 32}) {
    icon.addPixmap(QPixmap::fromImage(ToImage(gui::DrawStockImage(kind, size, size))));
  }
  return icon;
}

// A log whose long lines wrap at the view's width, between words or, in
// Chinese text without spaces, anywhere: nothing needs a horizontal scroll.
QPlainTextEdit* LogView(const char* name) {
  auto* view = new QPlainTextEdit;
  view->setObjectName(name);
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  // Past 5000 lines the oldest are dropped.
  view->setMaximumBlockCount(5000);
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPixelSize(12);
  view->setFont(font);
  return view;
}

void Append(QPlainTextEdit& view, const QString& text) {
  view.appendPlainText(text);
  // Scrolling to the end keeps the newest line in view.
  view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
}

}  // namespace

MainWindow::MainWindow() : area_(new QMdiArea), calls_(LogView("moduleCalls")), transcript_(LogView("transcript")), level_(new QSpinBox) {
  setWindowTitle("Corvane — Pavline 导航树宿主");
  setWindowIcon(Icon(gui::TStockImage::FolderOpen));
  area_->setBackground(QColor(0x8C, 0x9B, 0xB0));
  setCentralWidget(area_);

  QToolBar* tools = addToolBar("操作");
  tools->setObjectName("tools");
  tools->setMovable(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  tools->setIconSize(QSize(16, 16));
  QAction* openForm = tools->addAction(Icon(gui::TStockImage::FolderOpen), "打开表单…", [this] { AskToOpenForm(); });
  openForm->setObjectName("openForm");
  tools->addSeparator();
  tools->addAction(Icon(gui::TStockImage::Database), "保存状态", [this] { SaveActiveForm(); });
  tools->addSeparator();
  tools->addWidget(new QLabel(" 层级 "));
  // Any level the export takes: -1 collapses the whole tree.
  level_->setObjectName("level");
  // The whole int32 range passes any level to the export; the value goes to the expand command as
  // its decimal text.
  level_->setRange(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  level_->setValue(1);
  tools->addWidget(level_);
  tools->addAction(Icon(gui::TStockImage::FolderOpen), "展开到层级",
                   [this] { RunOnActivePanel("expand", std::to_string(level_->value())); })
      ->setObjectName("expandToLevel");
  tools->addAction(Icon(gui::TStockImage::Chart), "最大层级", [this] { RunOnActivePanel("level"); });
  tools->addSeparator();
  tools->addAction(Icon(gui::TStockImage::Delete), "清除", [this] { RunOnActivePanel("clear"); });

  auto* logs = new QTabWidget;
  logs->addTab(calls_, "模块调用");
  logs->addTab(transcript_, "命令记录");
  auto* dock = new QDockWidget("日志");
  dock->setObjectName("log");
  dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  dock->setWidget(logs);
  addDockWidget(Qt::BottomDockWidgetArea, dock);

  statusBar()->showMessage("就绪");
  // This fits three forms side by side: 3 * (330 + 6) + 40 = 1048 pixels wide.
  resize(3 * (kFormWidth + kFormGap) + 40, 800);
  QObject::connect(&poll_, &QTimer::timeout, [this] {
    if (Session* session = CurrentSession()) session->Logs().Poll();
  });
}

MainWindow::~MainWindow() = default;

void MainWindow::SessionChanged() {
  // Calls that the user's clicks cause show up as they happen.
  if (CurrentSession() != nullptr) {
    // The logs are polled every 150 ms.
    poll_.start(150);
  } else {
    poll_.stop();
  }
}

void MainWindow::AddForm(gui::TForm& form, QWidget& widget) {
  QMdiSubWindow* window = area_->addSubWindow(&widget);
  window->setWindowIcon(Icon(gui::TStockImage::FolderClosed));
  window->setOption(QMdiSubWindow::RubberBandResize);
  // Forms stand side by side, as wide as their design and as tall as the area.
  const int slot = formsPlaced_++ % 3;
  // The height is at least 420, even when the area is still smaller.
  window->setGeometry(slot * (kFormWidth + kFormGap), 0, kFormWidth, std::max(area_->height(), 420));
  window->setWindowTitle(widget.windowTitle());
  QObject::connect(&widget, &QWidget::windowTitleChanged, window, &QWidget::setWindowTitle);
  forms_[&widget] = &form;
  // Qt must not delete the subwindow and the form's widget on close: eventFilter decides what a
  // close does.
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  window->installEventFilter(this);
  window->show();
}

void MainWindow::RemoveForm(QWidget& widget) {
  forms_.erase(&widget);
  if (QMdiSubWindow* window = SubWindowOf(widget)) {
    // Detaching the widget first keeps deleteLater from taking the form's widget with the
    // subwindow.
    window->setWidget(nullptr);  // the widget set releases the form's widget itself
    area_->removeSubWindow(window);
    window->deleteLater();
    --formsPlaced_;
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* window = qobject_cast<QMdiSubWindow*>(watched);
  if (window == nullptr || event->type() != QEvent::Close) return QMainWindow::eventFilter(watched, event);
  // The close is ignored, so the window stays open. With no session or no known panel, nothing
  // else happens.
  event->ignore();
  auto found = forms_.find(window->widget());
  gui::TPanel* panel = found == forms_.end() ? nullptr : HostObjects::PanelIn(*found->second);
  if (CurrentSession() == nullptr || panel == nullptr) return true;
  // Out of Qt's close handling first: the form's widgets go with the form.
  QTimer::singleShot(0, this, [this, name = panel->Name()] { DestroyFormOfPanel(name); });
  return true;
}

QMdiSubWindow* MainWindow::SubWindowOf(const QWidget& widget) const {
  for (QMdiSubWindow* window : area_->subWindowList())
    if (window->widget() == &widget) return window;
  return nullptr;
}

bool MainWindow::Activate(const gui::TForm& form) {
  // A linear search of the map's values, since forms_ is keyed by widget.
  for (const auto& [widget, known] : forms_) {
    if (known != &form) continue;
    if (QMdiSubWindow* window = SubWindowOf(*widget)) {
      area_->setActiveSubWindow(window);
      return true;
    }
  }
  return false;
}

gui::TForm* MainWindow::ActiveForm() {
  QMdiSubWindow* window = area_->activeSubWindow();
  const auto found = window == nullptr ? forms_.end() : forms_.find(window->widget());
  return found == forms_.end() ? nullptr : found->second;
}

void MainWindow::ShowOpenFormDialog() {
  auto* dialog = new OpenFormDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // The dialog deletes itself once closed. open() returns at once, so the request runs later, on
  // acceptance.
  connect(dialog, &QDialog::accepted, this, [this, dialog] { OpenForm(dialog->Request()); });
  dialog->open();
}

void MainWindow::AppendModuleCall(const std::string& appID, const std::string& line) {
  Append(*calls_, QString::fromStdString(appID + "  " + line));
}

void MainWindow::AppendTranscript(const std::string& text) {
  QString shown = QString::fromStdString(text);
  while (shown.endsWith('\n')) shown.chop(1);
  if (shown.isEmpty()) return;
  Append(*transcript_, shown);
  // The status line shows the last line, trimmed. For example, "a\nb  " shows "b".
  statusBar()->showMessage(shown.section('\n', -1).trimmed());
}

void MainWindow::ShowStatus(const std::string& text) { statusBar()->showMessage(QString::fromStdString(text)); }

// The window is rendered as it stands now and made opaque by ToBitmap.
gui::TBitmap MainWindow::Picture() { return ToBitmap(grab().toImage()); }

}  // namespace corvane::qt
