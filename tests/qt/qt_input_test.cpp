// The user's input in a real QTreeView reaches the components only through
// their own entry points: every way of opening a node asks OnExpanding once,
// before the view shows the node's rows, and a refusal keeps it closed; mouse
// presses and double-clicks arrive with the point in the tree view's own
// coordinates.
#include <QImage>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <functional>

#include "tests/qt/qt_fixture.h"
#include "widgetset/qt/tree_model.h"

namespace pvtest {
namespace {

// A presented form with one tree whose node "L" fills lazily.
class QtInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::SetApplication(&application_);
    gui::InstallWidgetSet(&widgets_);
    form_ = new gui::TForm(&application_);
    form_->SetBounds(10, 10, 300, 400);
    tree_ = new gui::TTreeView(form_);
    tree_->SetName("tvInput");
    tree_->SetParent(form_);
    tree_->SetAlign(gui::alClient);
    tree_->Items().Add(nullptr, "A");
    lazy_ = tree_->Items().Add(nullptr, "L");
    tree_->Items().AddChild(lazy_, "");  // the placeholder
    tree_->Items().Add(nullptr, "Z");
    tree_->SetOnExpanding([this](gui::TObject*, gui::TTreeNode* node, bool& allow) {
      ++expandings_;
      if (refuse_) {
        allow = false;
        return;
      }
      if (node->getFirstChild() != nullptr && node->getFirstChild()->Text().empty()) {
        node->getFirstChild()->Delete();
        if (emptyFill_) return;  // the module found nothing to add
        for (const char* caption : {"L1", "L2", "L3"}) tree_->Items().AddChild(node, caption);
      }
    });
    view_ = widgets_.TreeWidget(*tree_);
    ASSERT_NE(view_, nullptr);
    // What the view holds under L when it says L opened.
    QObject::connect(view_, &QTreeView::expanded, [this](const QModelIndex& index) {
      if (pvqt::TTreeModel::NodeOf(index) == lazy_) rowsWhenShown_ = view_->model()->rowCount(index);
    });
    widgets_.Widget(*form_)->show();
    SettleQt();
  }
  void TearDown() override {
    delete form_;
    gui::InstallWidgetSet(nullptr);
    gui::SetApplication(nullptr);
  }

  QModelIndex LazyIndex() const { return view_->model()->index(1, 0); }

  gui::TApplication application_{nullptr};
  pvqt::TQtWidgetSet widgets_;
  gui::TForm* form_ = nullptr;
  gui::TTreeView* tree_ = nullptr;
  gui::TTreeNode* lazy_ = nullptr;
  QTreeView* view_ = nullptr;
  int expandings_ = 0;
  bool refuse_ = false;
  bool emptyFill_ = false;
  int rowsWhenShown_ = -1;
};

struct Path {
  const char* name;
  std::function<void(QTreeView& view, const QModelIndex& index)> open;
};

void Key(QTreeView& view, const QModelIndex& index, Qt::Key key) {
  view.setCurrentIndex(index);
  QTest::keyClick(&view, key);
}

const std::vector<Path> kPaths{
    {"branch click",
     [](QTreeView& view, const QModelIndex& index) {
       const QRect rect = view.visualRect(index);
       QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, {rect.x() - view.indentation() / 2, rect.center().y()});
     }},
    {"click and double-click",
     [](QTreeView& view, const QModelIndex& index) {
       const QPoint point = view.visualRect(index).center();
       QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
       QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, point);
     }},
    {"Right", [](QTreeView& view, const QModelIndex& index) { Key(view, index, Qt::Key_Right); }},
    {"Plus", [](QTreeView& view, const QModelIndex& index) { Key(view, index, Qt::Key_Plus); }},
    {"Asterisk", [](QTreeView& view, const QModelIndex& index) { Key(view, index, Qt::Key_Asterisk); }},
    {"expand()", [](QTreeView& view, const QModelIndex& index) { view.expand(index); }},
    {"expandAll()", [](QTreeView& view, const QModelIndex&) { view.expandAll(); }},
};

TEST_F(QtInputTest, EveryWayOfOpeningANodeAsksOnExpandingOnceAndFillsItBeforeItShows) {
  for (const Path& path : kPaths) {
    SCOPED_TRACE(path.name);
    // Back to a closed, unfilled node.
    lazy_->Collapse();
    lazy_->DeleteChildren();
    tree_->Items().AddChild(lazy_, "");
    SettleQt();
    expandings_ = 0;
    rowsWhenShown_ = -1;

    path.open(*view_, LazyIndex());
    SettleQt();
    EXPECT_EQ(expandings_, 1);
    EXPECT_TRUE(lazy_->Expanded());
    EXPECT_TRUE(view_->isExpanded(LazyIndex()));
    EXPECT_EQ(rowsWhenShown_, 3);
    EXPECT_EQ(ViewRows(*view_, nullptr), ComponentRows(*tree_));
    view_->grab();
  }
}

TEST_F(QtInputTest, ARefusedExpansionLeavesTheNodeClosedWhicheverWayItWasOpened) {
  refuse_ = true;
  for (const Path& path : kPaths) {
    SCOPED_TRACE(path.name);
    expandings_ = 0;
    path.open(*view_, LazyIndex());
    SettleQt();
    EXPECT_EQ(expandings_, 1);
    EXPECT_FALSE(lazy_->Expanded());
    EXPECT_FALSE(view_->isExpanded(LazyIndex()));
    EXPECT_EQ(ViewRows(*view_, nullptr), ComponentRows(*tree_));
  }
  // Allowed again, the next attempt opens it.
  refuse_ = false;
  expandings_ = 0;
  view_->expand(LazyIndex());
  EXPECT_EQ(expandings_, 1);
  EXPECT_TRUE(lazy_->Expanded());
}

// What the view draws in the branch column of a row: the pixels that differ
// from the view's background.  An expander draws some, a leaf none.
int BranchInk(QTreeView& view, const QModelIndex& index) {
  const QImage picture = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect row = view.visualRect(index);
  const QRgb background = view.palette().color(QPalette::Base).rgb();
  int ink = 0;
  for (int y = std::max(0, row.top()); y <= std::min(picture.height() - 1, row.bottom()); ++y)
    for (int x = std::max(0, row.x() - view.indentation()); x < row.x(); ++x)
      ink += picture.pixel(x, y) != background ? 1 : 0;
  return ink;
}

// A lazy fill that takes the placeholder and adds nothing: the node has no
// children any more, so its row shows no expander, whether the user's click
// or the component's own expansion (an expand to a level) asked for the fill.
TEST_F(QtInputTest, AFillThatLeavesANodeWithoutChildrenTakesItsExpanderAway) {
  const std::vector<Path> paths{
      kPaths[0],
      {"the component expands it", [this](QTreeView&, const QModelIndex&) { lazy_->SetExpanded(true); }}};
  emptyFill_ = true;
  const QModelIndex leaf = view_->model()->index(0, 0);
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    if (!lazy_->HasChildren()) tree_->Items().AddChild(lazy_, "");  // a placeholder again
    SettleQt();
    ASSERT_GT(BranchInk(*view_, LazyIndex()), BranchInk(*view_, leaf));
    expandings_ = 0;

    path.open(*view_, LazyIndex());
    SettleQt();
    EXPECT_EQ(expandings_, 1);
    EXPECT_FALSE(lazy_->HasChildren());
    EXPECT_FALSE(view_->model()->hasChildren(LazyIndex()));
    view_->selectionModel()->clear();
    QTest::mouseMove(view_->viewport(), {view_->viewport()->width() - 1, view_->viewport()->height() - 1});
    SettleQt();
    EXPECT_EQ(BranchInk(*view_, LazyIndex()), BranchInk(*view_, leaf));
    EXPECT_EQ(ViewRows(*view_, nullptr), ComponentRows(*tree_));
  }
}

TEST_F(QtInputTest, CollapsingInTheViewAsksOnCollapsingAndARefusalKeepsItOpen) {
  lazy_->Expand();
  ASSERT_TRUE(view_->isExpanded(LazyIndex()));
  bool refuseCollapse = true;
  int collapsings = 0;
  tree_->SetOnCollapsing([&](gui::TObject*, gui::TTreeNode*, bool& allow) {
    ++collapsings;
    allow = !refuseCollapse;
  });
  Key(*view_, LazyIndex(), Qt::Key_Left);
  SettleQt();
  EXPECT_EQ(collapsings, 1);
  EXPECT_TRUE(lazy_->Expanded());
  EXPECT_TRUE(view_->isExpanded(LazyIndex()));
  refuseCollapse = false;
  Key(*view_, LazyIndex(), Qt::Key_Left);
  EXPECT_EQ(collapsings, 2);
  EXPECT_FALSE(lazy_->Expanded());
  EXPECT_FALSE(view_->isExpanded(LazyIndex()));
}

TEST_F(QtInputTest, PressesAndDoubleClicksArriveWithThePointInTheTreeViewsCoordinates) {
  struct Press {
    gui::TMouseButton button;
    gui::TShiftState shift;
    int x;
    int y;
    gui::TTreeNode* node;
  };
  std::vector<Press> presses;
  std::vector<gui::TTreeNode*> doubleClicks;
  tree_->SetOnMouseDown([&](gui::TObject*, gui::TMouseButton button, gui::TShiftState shift, int x, int y) {
    presses.push_back({button, shift, x, y, tree_->GetNodeAt(x, y)});
  });
  tree_->SetOnDblClick([&](gui::TObject*) { doubleClicks.push_back(tree_->Selected()); });

  const QModelIndex z = view_->model()->index(2, 0);
  const QPoint inViewport = view_->visualRect(z).center();
  const QPoint inTree = view_->viewport()->mapTo(view_, inViewport);
  // Through the window, as the platform delivers it.
  QTest::mouseClick(view_->window()->windowHandle(), Qt::RightButton, {}, view_->viewport()->mapTo(view_->window(), inViewport));
  QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, inViewport);
  QTest::mouseDClick(view_->viewport(), Qt::LeftButton, {}, inViewport);
  ASSERT_EQ(presses.size(), 3u);
  EXPECT_EQ(presses[0].button, gui::mbRight);
  EXPECT_EQ(presses[1].button, gui::mbLeft);
  EXPECT_TRUE(presses[2].shift.Contains(gui::ssDouble));
  for (const Press& press : presses) {
    EXPECT_EQ(press.x, inTree.x());
    EXPECT_EQ(press.y, inTree.y());
    EXPECT_EQ(press.node, tree_->Items().TopLvlItems(2));
  }
  // The left press selected the node in the view and so in the component;
  // the double-click acts on it.
  EXPECT_EQ(tree_->Selected(), tree_->Items().TopLvlItems(2));
  EXPECT_EQ(doubleClicks, std::vector<gui::TTreeNode*>{tree_->Items().TopLvlItems(2)});
  EXPECT_EQ(tree_->RowTop(tree_->Items().TopLvlItems(2)), view_->viewport()->mapTo(view_, view_->visualRect(z).topLeft()).y());
  EXPECT_EQ(tree_->GetNodeAt(inTree.x(), inTree.y() + 200), nullptr);  // below the last row
}

}  // namespace
}  // namespace pvtest
