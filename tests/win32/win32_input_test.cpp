// The user's input in a real SysTreeView32 reaches the components only
// through their own entry points: every way of opening a node asks
// OnExpanding once and its rows are there when the control opens it, a
// refusal keeps it closed, a fill that leaves it empty takes its button away;
// right-clicks (mouse and menu key) and double-clicks arrive with the point in
// the tree view's coordinates.
#include <cstring>
#include <functional>
#include <optional>

#include "gui/application.h"
#include "gui/forms.h"
#include "gui/popup_menu.h"
#include "gui/tree_view.h"
#include "widgetset/win32/win32_widget_set.h"
#include "tests/win32/win32_probe.h"

#include <gtest/gtest.h>

namespace pvtest {
namespace {

// A presented form with one tree whose node "L" fills lazily.
class Win32InputTest : public ::testing::Test {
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
        for (const char* caption : fill_) tree_->Items().AddChild(node, caption);
      }
    });
    window_ = widgets_.Window(*tree_);
    ASSERT_NE(window_, nullptr);
    PumpMessages();
  }
  void TearDown() override {
    delete form_;
    PumpMessages();
    gui::InstallWidgetSet(nullptr);
    gui::SetApplication(nullptr);
  }

  HTREEITEM LazyItem() const { return ItemWithCaption(window_, "L"); }
  void ResetLazy() {
    lazy_->Collapse();
    lazy_->DeleteChildren();
    tree_->Items().AddChild(lazy_, "");
    PumpMessages();
    expandings_ = 0;
  }

  gui::TApplication application_{nullptr};
  pvwin32::TWin32WidgetSet widgets_;
  gui::TForm* form_ = nullptr;
  gui::TTreeView* tree_ = nullptr;
  gui::TTreeNode* lazy_ = nullptr;
  HWND window_ = nullptr;
  int expandings_ = 0;
  bool refuse_ = false;
  std::vector<const char*> fill_{"L1", "L2", "L3"};
};

struct Path {
  const char* name;
  std::function<void(HWND tree, HTREEITEM item)> open;
};

void Select(HWND tree, HTREEITEM item) { SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)); }

const std::vector<Path> kPaths{
    {"button click", [](HWND tree, HTREEITEM item) { LeftClick(tree, ButtonPoint(tree, item)); }},
    {"double-click", [](HWND tree, HTREEITEM item) { DoubleClick(tree, CaptionPoint(tree, item)); }},
    {"Right",
     [](HWND tree, HTREEITEM item) {
       Select(tree, item);
       Key(tree, VK_RIGHT);
     }},
    {"Add",
     [](HWND tree, HTREEITEM item) {
       Select(tree, item);
       Key(tree, VK_ADD);
     }},
    {"Multiply",
     [](HWND tree, HTREEITEM item) {
       Select(tree, item);
       Key(tree, VK_MULTIPLY);
     }},
    {"TVM_EXPAND",
     [](HWND tree, HTREEITEM item) { SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item)); }},
};

TEST_F(Win32InputTest, EveryWayOfOpeningANodeAsksOnExpandingOnceAndFillsItBeforeItShows) {
  for (const Path& path : kPaths) {
    SCOPED_TRACE(path.name);
    ResetLazy();
    ASSERT_TRUE(ItemHasButton(window_, LazyItem()));
    // The placeholder never reaches the control.
    EXPECT_EQ(ChildItemCount(window_, LazyItem()), 0);

    path.open(window_, LazyItem());
    EXPECT_EQ(expandings_, 1);
    EXPECT_TRUE(lazy_->Expanded());
    EXPECT_TRUE(ItemExpanded(window_, LazyItem()));
    EXPECT_EQ(ChildItemCount(window_, LazyItem()), 3);
    EXPECT_EQ(ControlRows(window_), ComponentRows(*tree_));
  }
}

TEST_F(Win32InputTest, ARefusedExpansionLeavesTheNodeClosedWhicheverWayItWasOpened) {
  refuse_ = true;
  for (const Path& path : kPaths) {
    SCOPED_TRACE(path.name);
    expandings_ = 0;
    path.open(window_, LazyItem());
    EXPECT_EQ(expandings_, 1);
    EXPECT_FALSE(lazy_->Expanded());
    EXPECT_FALSE(ItemExpanded(window_, LazyItem()));
    EXPECT_TRUE(ItemHasButton(window_, LazyItem()));
    EXPECT_EQ(ControlRows(window_), ComponentRows(*tree_));
  }
  // Allowed again, the next click opens it.
  refuse_ = false;
  expandings_ = 0;
  LeftClick(window_, ButtonPoint(window_, LazyItem()));
  EXPECT_EQ(expandings_, 1);
  EXPECT_TRUE(lazy_->Expanded());
  EXPECT_TRUE(ItemExpanded(window_, LazyItem()));
}

TEST_F(Win32InputTest, AFillThatLeavesTheNodeEmptyTakesItsButtonAway) {
  fill_.clear();
  LeftClick(window_, ButtonPoint(window_, LazyItem()));
  EXPECT_EQ(expandings_, 1);
  EXPECT_EQ(lazy_->Count(), 0);
  EXPECT_FALSE(lazy_->Expanded());
  EXPECT_FALSE(ItemHasButton(window_, LazyItem()));
  EXPECT_EQ(ControlRows(window_), ComponentRows(*tree_));
}

TEST_F(Win32InputTest, CollapsingInTheControlAsksOnCollapsingAndARefusalKeepsItOpen) {
  lazy_->Expand();
  PumpMessages();
  ASSERT_TRUE(ItemExpanded(window_, LazyItem()));
  bool refuseCollapse = true;
  int collapsings = 0;
  tree_->SetOnCollapsing([&](gui::TObject*, gui::TTreeNode*, bool& allow) {
    ++collapsings;
    allow = !refuseCollapse;
  });
  LeftClick(window_, ButtonPoint(window_, LazyItem()));
  EXPECT_EQ(collapsings, 1);
  EXPECT_TRUE(lazy_->Expanded());
  EXPECT_TRUE(ItemExpanded(window_, LazyItem()));
  refuseCollapse = false;
  LeftClick(window_, ButtonPoint(window_, LazyItem()));
  EXPECT_EQ(collapsings, 2);
  EXPECT_FALSE(lazy_->Expanded());
  EXPECT_FALSE(ItemExpanded(window_, LazyItem()));
  // Closed by the user, the node keeps its button and opens again with its rows.
  EXPECT_TRUE(ItemHasButton(window_, LazyItem()));
  LeftClick(window_, ButtonPoint(window_, LazyItem()));
  EXPECT_TRUE(lazy_->Expanded());
  EXPECT_TRUE(ItemExpanded(window_, LazyItem()));
  EXPECT_EQ(ChildItemCount(window_, LazyItem()), 3);
  EXPECT_EQ(ControlRows(window_), ComponentRows(*tree_));
}

TEST_F(Win32InputTest, TheComponentsChangesShowInTheControl) {
  // Selection, captions, pictures and structure made in code.
  lazy_->Expand();
  tree_->SetSelected(lazy_->Item(1));
  lazy_->Item(0)->SetText("改名");
  tree_->Items().Insert(lazy_, "插入");
  tree_->Items().TopLvlItems(0)->MoveTo(lazy_, gui::naAddChildFirst);
  PumpMessages();
  EXPECT_EQ(ControlRows(window_), ComponentRows(*tree_));
  EXPECT_EQ(ItemNode(window_, reinterpret_cast<HTREEITEM>(SendMessageW(window_, TVM_GETNEXTITEM, TVGN_CARET, 0))),
            lazy_->Item(2));
  // A collapse that hides the selection leaves the control without one: it
  // would select the parent behind the component's back otherwise.
  lazy_->Collapse();
  PumpMessages();
  EXPECT_EQ(ControlRows(window_), ComponentRows(*tree_));
  EXPECT_EQ(SendMessageW(window_, TVM_GETNEXTITEM, TVGN_CARET, 0), 0);
  EXPECT_EQ(tree_->Selected(), lazy_->Item(2));
  // The selection made by the user reaches the component.
  LeftClick(window_, CaptionPoint(window_, ItemWithCaption(window_, "Z")));
  EXPECT_EQ(tree_->Selected(), tree_->Items().TopLvlItems(tree_->Items().TopLvlCount() - 1));
  EXPECT_EQ(ControlRows(window_), ComponentRows(*tree_));
}

TEST_F(Win32InputTest, RightClicksAndDoubleClicksArriveWithThePointInTheTreeViewsCoordinates) {
  struct Press {
    gui::TMouseButton button;
    int x;
    int y;
    gui::TTreeNode* node;
  };
  std::vector<Press> presses;
  std::vector<gui::TTreeNode*> doubleClicks;
  tree_->SetOnMouseDown([&](gui::TObject*, gui::TMouseButton button, gui::TShiftState, int x, int y) {
    presses.push_back({button, x, y, tree_->GetNodeAt(x, y)});
  });
  tree_->SetOnDblClick([&](gui::TObject*) { doubleClicks.push_back(tree_->Selected()); });
  gui::TTreeNode* z = tree_->Items().TopLvlItems(2);
  const HTREEITEM item = ItemWithCaption(window_, "Z");
  const POINT client = CaptionPoint(window_, item);
  // The tree view's coordinates are its window's: the border included.
  POINT origin{0, 0};
  ClientToScreen(window_, &origin);
  RECT frame{};
  GetWindowRect(window_, &frame);
  const POINT inTree{client.x + origin.x - frame.left, client.y + origin.y - frame.top};

  RightClick(window_, client);
  ASSERT_EQ(presses.size(), 1u);
  EXPECT_EQ(presses[0].button, gui::mbRight);
  EXPECT_EQ(presses[0].x, inTree.x);
  EXPECT_EQ(presses[0].y, inTree.y);
  EXPECT_EQ(presses[0].node, z);

  // The context-menu key (and Shift+F10) opens the menu of the selected
  // row, at its caption.
  tree_->SetSelected(z);
  PumpMessages();
  Key(window_, VK_APPS);
  ASSERT_EQ(presses.size(), 2u);
  EXPECT_EQ(presses[1].button, gui::mbRight);
  EXPECT_EQ(presses[1].node, z);

  DoubleClick(window_, CaptionPoint(window_, ItemWithCaption(window_, "A")));
  EXPECT_EQ(doubleClicks, std::vector<gui::TTreeNode*>{tree_->Items().TopLvlItems(0)});
  EXPECT_EQ(presses.size(), 2u);  // left presses are the control's own

  RECT row{};
  std::memcpy(&row, &item, sizeof(item));  // TVM_GETITEMRECT takes the item in the rectangle
  SendMessageW(window_, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row));
  EXPECT_EQ(tree_->RowTop(z), row.top + origin.y - frame.top);
  EXPECT_EQ(tree_->RowTop(z) - tree_->RowTop(tree_->Items().TopLvlItems(1)), tree_->RowHeight());
  EXPECT_EQ(tree_->GetNodeAt(inTree.x, inTree.y + 200), nullptr);  // below the last row
}

TEST_F(Win32InputTest, ClearingTheTreeOrDestroyingItsParentTakesTheRowsAwayAndNothingDangles) {
  lazy_->Expand();
  PumpMessages();
  ASSERT_GT(SendMessageW(window_, TVM_GETCOUNT, 0, 0), 3);
  tree_->Items().Clear();
  EXPECT_EQ(SendMessageW(window_, TVM_GETCOUNT, 0, 0), 0);
  tree_->Items().Add(nullptr, "again");
  PumpMessages();
  EXPECT_EQ(ControlRows(window_), std::vector<std::string>{"again"});

  // A handler that destroys the tree from inside the control's own code (a
  // double-click): the window goes once the control is out of it.
  HWND window = window_;
  tree_->SetOnDblClick([this](gui::TObject*) {
    delete tree_;
    tree_ = nullptr;
  });
  DoubleClick(window, CaptionPoint(window, ItemWithCaption(window, "again")));
  EXPECT_EQ(tree_, nullptr);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(Win32InputTest, AMenuPickThatClearsOrDestroysTheTreeLeavesNothingDangling) {
  // A context menu whose entry empties the tree, then one whose entry
  // destroys it: both run inside the control's own right-click handling.
  auto* menu = new gui::TTBPopupMenu(form_);
  auto* entry = new gui::TTBItem(menu);
  entry->SetCaption("清除");
  menu->Add(entry);
  tree_->SetOnMouseDown([&](gui::TObject*, gui::TMouseButton button, gui::TShiftState, int x, int y) {
    if (button != gui::mbRight) return;
    const gui::TPoint at = tree_->ClientToScreen({x, y});
    menu->Popup(at.X, at.Y);
  });
  widgets_.SetPopupDriver([](HWND__*, gui::TTBPopupMenu&, int) -> std::optional<int> { return 0; });
  lazy_->Expand();
  PumpMessages();
  entry->SetOnClick([this](gui::TObject*) { tree_->Items().Clear(); });
  RightClick(window_, CaptionPoint(window_, ItemWithCaption(window_, "L1", LazyItem())));
  EXPECT_EQ(tree_->Items().Count(), 0);
  EXPECT_EQ(SendMessageW(window_, TVM_GETCOUNT, 0, 0), 0);

  tree_->Items().Add(nullptr, "again");
  PumpMessages();
  HWND window = window_;
  entry->SetOnClick([this](gui::TObject*) {
    delete tree_;
    tree_ = nullptr;
  });
  RightClick(window, CaptionPoint(window, ItemWithCaption(window, "again")));
  widgets_.SetPopupDriver(nullptr);
  EXPECT_EQ(tree_, nullptr);
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
}  // namespace pvtest
