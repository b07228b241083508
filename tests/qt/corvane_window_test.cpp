// corvane's main window in the test's process, offscreen, driven with QTest as
// a person drives it: the "open form" dialog opens a tree on a form of its own,
// again after a clear and after the form's window was closed; what it cannot
// open it reports; and the logs wrap their long lines instead of scrolling.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "gui/forms.h"
#include "gui/tree_view.h"
#include "gui/widget_set.h"
#include "host/corvane/host_objects.h"
#include "host/corvane/options.h"
#include "host/corvane/qt/main_window.h"
#include "host/corvane/qt/open_form_dialog.h"
#include "host/corvane/session.h"
#include "host/corvane/transcript_tee.h"
#include "os/temporary_folder.h"
#include "widgetset/qt/qt_widget_set.h"

namespace corvane {
namespace {

void Settle() {
  for (int round = 0; round < 3; ++round) QApplication::processEvents();
}

class CorvaneWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    widgets_.SetFormPlacement({[this](gui::TForm& form, QWidget& widget) { window_.AddForm(form, widget); },
                               [this](QWidget& widget) { window_.RemoveForm(widget); }});
    window_.resize(1000, 700);
    window_.show();
    session_.emplace(ConfigFrom(Options{}, "sqlite:" + (folder_.path() / "window.db").string()), out_);
    session_->Database().CreateDemoSchema();
    window_.SetSession(&*session_);
    Settle();
  }

  void TearDown() override {
    window_.SetSession(nullptr);
    session_.reset();  // its forms leave the window first
    widgets_.SetFormPlacement({});
  }

  // Clicks the tool button, as a person does, and answers the dialog it opened.
  qt::OpenFormDialog& OpenTheDialog() {
    auto* action = window_.findChild<QAction*>("openForm");
    if (action == nullptr) throw std::runtime_error("the window has no open-form action");
    action->trigger();
    Settle();
    // A closed dialog may linger until its deferred deletion: the shown one answers.
    for (auto* dialog : window_.findChildren<qt::OpenFormDialog*>("openFormDialog"))
      if (dialog->isVisible()) return *dialog;
    throw std::runtime_error("the tool button showed no dialog");
  }

  static void Retype(QDialog& dialog, const char* field, const QString& text) {
    auto* edit = dialog.findChild<QLineEdit*>(field);
    ASSERT_NE(edit, nullptr) << field;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }

  static QPushButton& OpenButton(QDialog& dialog) {
    for (auto* button : dialog.findChildren<QPushButton*>())
      if (button->text() == "打开") return *button;
    throw std::runtime_error("the dialog has no open button");
  }

  std::string Transcript() const {
    return window_.findChild<QPlainTextEdit*>("transcript")->toPlainText().toStdString();
  }

  // The number of nodes in the tree of `panel`; -1: no such panel or no tree in it.
  int NodesIn(const std::string& panel) {
    gui::TPanel* found = session_->Host().FindPanel(panel);
    gui::TTreeView* tree = found == nullptr ? nullptr : HostObjects::TreeIn(*found);
    return tree == nullptr ? -1 : tree->Items().Count();
  }

  os::TemporaryFolder folder_{"corvane_window"};
  pvqt::TQtWidgetSet widgets_;
  gui::TWidgetSetInstallation installation_{widgets_};
  qt::MainWindow window_;
  std::ostringstream sink_;
  TranscriptTee tee_{sink_, [this](const std::string& line) { window_.AppendTranscript(line); }};
  std::ostream out_{&tee_};
  std::optional<Session> session_;
};

TEST_F(CorvaneWindowTest, TheOpenFormDialogOpensATreeOnItsFormAgainAfterAClearAndAfterTheWindowClosed) {
  qt::OpenFormDialog& dialog = OpenTheDialog();
  // Choosing a kind fills in the form and panel the demo gives it.
  auto* kind = dialog.findChild<QComboBox*>("kind");
  ASSERT_NE(kind, nullptr);
  ASSERT_EQ(kind->count(), 3);
  kind->setCurrentIndex(1);
  EXPECT_EQ(dialog.findChild<QLineEdit*>("formID")->text(), "12");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("panel")->text(), "pnlSubject");
  QTest::mouseClick(&OpenButton(dialog), Qt::LeftButton);
  Settle();
  EXPECT_NE(Transcript().find("LoadPavline(kind 120, panel pnlSubject, form \"12\") = 0"), std::string::npos)
      << Transcript();
  const int opened = NodesIn("pnlSubject");
  EXPECT_GT(opened, 0);
  ASSERT_EQ(window_.findChildren<QMdiSubWindow*>().size(), 1);

  // After a clear the same form opens its tree again.
  Command clear;
  clear.name = "clear";
  clear.arguments = {"pnlSubject"};
  ASSERT_TRUE(session_->Run(clear));
  EXPECT_EQ(NodesIn("pnlSubject"), 0);
  qt::OpenFormDialog& again = OpenTheDialog();
  again.findChild<QComboBox*>("kind")->setCurrentIndex(1);
  QTest::mouseClick(&OpenButton(again), Qt::LeftButton);
  Settle();
  EXPECT_EQ(NodesIn("pnlSubject"), opened);
  EXPECT_EQ(window_.findChildren<QMdiSubWindow*>().size(), 1);

  // A closed window takes its form along; the dialog makes a new one.
  window_.findChildren<QMdiSubWindow*>().front()->close();
  Settle();
  ASSERT_EQ(NodesIn("pnlSubject"), -1);
  qt::OpenFormDialog& afterClose = OpenTheDialog();
  afterClose.findChild<QComboBox*>("kind")->setCurrentIndex(1);
  QTest::mouseClick(&OpenButton(afterClose), Qt::LeftButton);
  Settle();
  EXPECT_EQ(NodesIn("pnlSubject"), opened);
}

// The level box takes what ExpandPavlineTree takes, a negative level included.
TEST_F(CorvaneWindowTest, TheLevelBoxTakesMinusOneAndTheExpansionCollapsesTheTree) {
  qt::OpenFormDialog& dialog = OpenTheDialog();
  dialog.findChild<QComboBox*>("kind")->setCurrentIndex(1);
  QTest::mouseClick(&OpenButton(dialog), Qt::LeftButton);
  Settle();
  auto* level = window_.findChild<QSpinBox*>("level");
  ASSERT_NE(level, nullptr);
  for (const char* typed : {"-1", "12"}) {
    SCOPED_TRACE(typed);
    level->selectAll();
    QTest::keyClicks(level, typed);
    EXPECT_EQ(level->text().toStdString(), typed);
    window_.findChild<QAction*>("expandToLevel")->trigger();
    Settle();
    EXPECT_NE(Transcript().find(std::string("ExpandPavlineTree(panel pnlSubject, level \"") + typed + "\") = 1"),
              std::string::npos)
        << Transcript();
  }
}

TEST_F(CorvaneWindowTest, TheDialogWantsAPanelNameAndWhatTheLibraryRefusesIsReported) {
  qt::OpenFormDialog& dialog = OpenTheDialog();
  QPushButton& open = OpenButton(dialog);
  Retype(dialog, "panel", "");
  EXPECT_FALSE(open.isEnabled());
  Retype(dialog, "panel", "pnlOdd");
  EXPECT_TRUE(open.isEnabled());
  Retype(dialog, "formID", "1x");  // no form ID: the library answers -1
  QTest::mouseClick(&open, Qt::LeftButton);
  Settle();
  EXPECT_NE(Transcript().find("LoadPavline(kind 110, panel pnlOdd, form \"1x\") = -1"), std::string::npos)
      << Transcript();
  EXPECT_LE(NodesIn("pnlOdd"), 0);

  // The dialog comes back, and a good request still opens its tree.
  qt::OpenFormDialog& next = OpenTheDialog();
  QTest::mouseClick(&OpenButton(next), Qt::LeftButton);
  Settle();
  EXPECT_GT(NodesIn("pnlQuery"), 0);
}

TEST_F(CorvaneWindowTest, LongLogLinesWrapInsteadOfScrollingSideways) {
  auto* transcript = window_.findChild<QPlainTextEdit*>("transcript");
  ASSERT_NE(transcript, nullptr);
  const std::string words(40, 'w');
  std::string line = "LoadPavline";
  for (int part = 0; part < 12; ++part) line += " " + words;
  std::string chinese;
  for (int part = 0; part < 80; ++part) chinese += "财务报表查询";
  window_.AppendTranscript(line + "\n");
  window_.AppendTranscript(chinese + "\n");
  window_.AppendModuleCall("DEMO", chinese);
  Settle();
  for (const char* name : {"transcript", "moduleCalls"}) {
    auto* log = window_.findChild<QPlainTextEdit*>(name);
    ASSERT_NE(log, nullptr) << name;
    auto* tabs = window_.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentWidget(log);  // a log lays its lines out while shown
    Settle();
    EXPECT_EQ(log->horizontalScrollBar()->maximum(), 0) << name;
    const QTextBlock last = log->document()->lastBlock();
    ASSERT_NE(last.layout(), nullptr);
    EXPECT_GT(last.layout()->lineCount(), 1) << name;
  }
}

}  // namespace
}  // namespace corvane
