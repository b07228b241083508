// A node whose row is scrolled out of a real QTreeView: MakeVisible scrolls
// the view, after which a scripted right-click opens that node's menu and a
// scripted double-click acts on it, at the point the tree view answers.
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/popup_menu.h"
#include "tests/qt/qt_fixture.h"

namespace pvtest {
namespace {

// A presented form of 300 x 240 with a tree of 200 roots "R0".."R199"; a
// right press pops a menu whose one entry is the caption of the node hit.
class QtScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::SetApplication(&application_);
    gui::InstallWidgetSet(&widgets_);
    form_ = new gui::TForm(&application_);
    form_->SetBounds(10, 10, 300, 240);
    tree_ = new gui::TTreeView(form_);
    tree_->SetParent(form_);
    tree_->SetAlign(gui::alClient);
    tree_->SetHideSelection(false);  // the selected row shows in the pictures without focus
    for (int i = 0; i < 200; ++i) tree_->Items().Add(nullptr, "R" + std::to_string(i));
    menu_ = new gui::TTBPopupMenu(form_);
    entry_ = new gui::TTBItem(menu_);
    menu_->Add(entry_);
    tree_->SetOnMouseDown([this](gui::TObject*, gui::TMouseButton button, gui::TShiftState, int x, int y) {
      if (button != gui::mbRight) return;
      const gui::TTreeNode* hit = tree_->GetNodeAt(x, y);
      if (hit == nullptr) {
        menus_.push_back("no node");
        return;
      }
      entry_->SetCaption("menu of " + hit->Text());
      const gui::TPoint at = tree_->ClientToScreen({x, y});
      menu_->Popup(at.X, at.Y);
    });
    tree_->SetOnDblClick([this](gui::TObject*) {
      doubleClicked_.push_back(tree_->Selected() != nullptr ? tree_->Selected()->Text() : "no selection");
    });
    // What a script sees of each menu: its entries, then it is dismissed.
    widgets_.SetPopupDriver([this](QMenu& menu, gui::TTBPopupMenu&) -> std::optional<int> {
      for (QAction* action : menu.actions()) menus_.push_back(action->text().toStdString());
      return -1;
    });
    view_ = widgets_.TreeWidget(*tree_);
    ASSERT_NE(view_, nullptr);
    widgets_.Widget(*form_)->show();
    SettleQt();
  }
  void TearDown() override {
    delete form_;
    gui::InstallWidgetSet(nullptr);
    gui::SetApplication(nullptr);
  }

  // The centre of the node's row as the tree view answers it, as a script takes it.
  gui::TPoint RowCentre(const gui::TTreeNode& node) const {
    return {30, tree_->RowTop(&node) + tree_->RowHeight() / 2};
  }

  gui::TApplication application_{nullptr};
  pvqt::TQtWidgetSet widgets_;
  gui::TForm* form_ = nullptr;
  gui::TTreeView* tree_ = nullptr;
  gui::TTBPopupMenu* menu_ = nullptr;
  gui::TTBItem* entry_ = nullptr;
  QTreeView* view_ = nullptr;
  std::vector<std::string> menus_;
  std::vector<std::string> doubleClicked_;
};

TEST_F(QtScrollTest, AScriptedRightClickAndDoubleClickOnTheLastRowActOnItOnceItIsMadeVisible) {
  gui::TTreeNode* last = tree_->Items().TopLvlItems(199);
  ASSERT_GT(tree_->RowTop(last), tree_->ClientHeight());  // below the view
  gui::TPoint point = RowCentre(*last);
  tree_->MouseDown(gui::mbRight, {}, point.X, point.Y);
  EXPECT_EQ(menus_, std::vector<std::string>{"no node"});

  last->MakeVisible();
  EXPECT_GT(view_->verticalScrollBar()->value(), 0);
  const int top = tree_->RowTop(last);
  EXPECT_GE(top, 0);
  EXPECT_LE(top + tree_->RowHeight(), tree_->ClientHeight());
  // The tree view's answer is the view's own row rectangle.
  const QModelIndex lastIndex = view_->model()->index(199, 0);
  EXPECT_EQ(top, view_->viewport()->mapTo(view_, view_->visualRect(lastIndex).topLeft()).y());
  ASSERT_TRUE(view_->viewport()->rect().contains(view_->visualRect(lastIndex)));  // sampled below

  point = RowCentre(*last);
  tree_->MouseDown(gui::mbRight, {}, point.X, point.Y);
  tree_->MouseDown(gui::mbLeft, {}, point.X, point.Y);
  tree_->DblClick();
  EXPECT_EQ(menus_, (std::vector<std::string>{"no node", "menu of R199"}));
  EXPECT_EQ(tree_->Selected(), last);
  EXPECT_EQ(doubleClicked_, std::vector<std::string>{"R199"});

  // What is drawn: the selected last row, inside the view.  Its row differs
  // from the one above (the selection's colour) right of the captions.
  SettleQt();
  const QImage shot = view_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const char* folder = std::getenv("PAVLINE_PICTURES");
  if (folder != nullptr) shot.save(QString::fromUtf8(folder) + "/qt_scrolled_to_last_row.png");
  const QRect lastRow = view_->visualRect(lastIndex);
  const QRect rowAbove = view_->visualRect(view_->model()->index(198, 0));
  const int x = shot.width() - 20;
  EXPECT_NE(shot.pixel(x, lastRow.center().y()), shot.pixel(x, rowAbove.center().y()));
}

TEST_F(QtScrollTest, MakeVisibleRightAfterAnExpansionAndAnInsertScrollsToTheNewLayout) {
  // Rows the view has not laid out yet: a node filled and expanded in the same
  // breath, then brought into view before the event loop runs.
  gui::TTreeNode* parent = tree_->Items().TopLvlItems(150);
  for (int i = 0; i < 30; ++i) tree_->Items().AddChild(parent, "C" + std::to_string(i));
  gui::TTreeNode* deep = parent->Item(29);
  deep->MakeVisible();
  EXPECT_TRUE(parent->Expanded());
  const int top = tree_->RowTop(deep);
  EXPECT_GE(top, 0);
  EXPECT_LE(top + tree_->RowHeight(), tree_->ClientHeight());
  const gui::TPoint point = RowCentre(*deep);
  EXPECT_EQ(tree_->GetNodeAt(point.X, point.Y), deep);

  tree_->Items().TopLvlItems(0)->MakeVisible();  // and back to the top
  EXPECT_EQ(view_->verticalScrollBar()->value(), 0);
  EXPECT_EQ(tree_->GetNodeAt(30, RowCentre(*tree_->Items().TopLvlItems(0)).Y), tree_->Items().TopLvlItems(0));
}

TEST_F(QtScrollTest, TheScrollBarFollowsTheRowsInTheFirstPictureAfterAChange) {
  // Each change is painted before the event loop runs, as a host that grabs
  // or prints the tree at once would: the picture shows the bar the rows
  // need, and the rows take the width the bar leaves them.
  const QScrollBar& bar = *view_->verticalScrollBar();
  const auto paintNow = [this] { view_->grab(); };
  ASSERT_TRUE(bar.isVisibleTo(view_));

  tree_->Items().Clear();
  paintNow();
  EXPECT_FALSE(bar.isVisibleTo(view_));
  const int fullWidth = view_->viewport()->width();

  for (int i = 0; i < 5; ++i) tree_->Items().Add(nullptr, "R" + std::to_string(i));
  paintNow();
  EXPECT_FALSE(bar.isVisibleTo(view_));

  gui::TTreeNode* parent = tree_->Items().TopLvlItems(2);
  for (int i = 0; i < 100; ++i) tree_->Items().AddChild(parent, "C" + std::to_string(i));
  parent->Expand();
  paintNow();
  EXPECT_TRUE(bar.isVisibleTo(view_));
  EXPECT_EQ(view_->viewport()->width(), fullWidth - bar.width());

  parent->Collapse();
  paintNow();
  EXPECT_FALSE(bar.isVisibleTo(view_));
  EXPECT_EQ(view_->viewport()->width(), fullWidth);
}

}  // namespace
}  // namespace pvtest
