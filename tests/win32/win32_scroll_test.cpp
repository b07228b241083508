// A node whose row is scrolled out of a real SysTreeView32: MakeVisible
// scrolls the control, after which a scripted right-click opens that node's
// menu and a scripted double-click acts on it, at the point the tree view
// answers.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "gui/application.h"
#include "gui/forms.h"
#include "gui/popup_menu.h"
#include "gui/tree_view.h"
#include "host/corvane/win32/png_writer.h"
#include "host/corvane/win32/window_capture.h"
#include "widgetset/win32/win32_widget_set.h"
#include "tests/win32/win32_probe.h"

#include <gtest/gtest.h>

namespace pvtest {
namespace {

// A presented form of 300 x 240 with a tree of 200 roots "R0".."R199"; a
// right press pops a menu whose one entry is the caption of the node hit.
class Win32ScrollTest : public ::testing::Test {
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
    // What a script sees of each menu once it is open: its entries; then it is dismissed.
    widgets_.SetPopupDriver([this](HWND, gui::TTBPopupMenu& source, int) -> std::optional<int> {
      for (int i = 0; i < source.Count(); ++i) menus_.push_back(source.Items(i)->Caption());
      return -1;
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

  // The centre of the node's row as the tree view answers it, as a script takes it.
  gui::TPoint RowCentre(const gui::TTreeNode& node) const {
    return {30, tree_->RowTop(&node) + tree_->RowHeight() / 2};
  }
  // The control's own rectangle of the row, in its client area.
  RECT ItemRect(const std::string& caption) const {
    const HTREEITEM item = ItemWithCaption(window_, caption);
    RECT row{};
    std::memcpy(&row, &item, sizeof(item));  // TVM_GETITEMRECT takes the item in the rectangle
    SendMessageW(window_, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row));
    return row;
  }

  gui::TApplication application_{nullptr};
  pvwin32::TWin32WidgetSet widgets_;
  gui::TForm* form_ = nullptr;
  gui::TTreeView* tree_ = nullptr;
  gui::TTBPopupMenu* menu_ = nullptr;
  gui::TTBItem* entry_ = nullptr;
  HWND window_ = nullptr;
  std::vector<std::string> menus_;
  std::vector<std::string> doubleClicked_;
};

TEST_F(Win32ScrollTest, AScriptedRightClickAndDoubleClickOnTheLastRowActOnItOnceItIsMadeVisible) {
  gui::TTreeNode* last = tree_->Items().TopLvlItems(199);
  ASSERT_GT(tree_->RowTop(last), tree_->ClientHeight());  // below the view
  gui::TPoint point = RowCentre(*last);
  tree_->MouseDown(gui::mbRight, {}, point.X, point.Y);
  EXPECT_EQ(menus_, std::vector<std::string>{"no node"});

  last->MakeVisible();
  PumpMessages();
  EXPECT_NE(ItemNode(window_, reinterpret_cast<HTREEITEM>(SendMessageW(window_, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0))),
            tree_->Items().TopLvlItems(0));
  RECT client{};
  GetClientRect(window_, &client);
  const RECT row = ItemRect("R199");
  // The pictures below are sampled on this row: it must be in the client area.
  ASSERT_GE(row.top, client.top);
  ASSERT_LE(row.bottom, client.bottom);
  const int top = tree_->RowTop(last);
  EXPECT_GE(top, 0);
  EXPECT_LE(top + tree_->RowHeight(), tree_->ClientHeight());

  point = RowCentre(*last);
  tree_->MouseDown(gui::mbRight, {}, point.X, point.Y);
  PumpMessages();
  tree_->MouseDown(gui::mbLeft, {}, point.X, point.Y);
  tree_->DblClick();
  EXPECT_EQ(menus_, (std::vector<std::string>{"no node", "menu of R199"}));
  EXPECT_EQ(tree_->Selected(), last);
  EXPECT_EQ(doubleClicked_, std::vector<std::string>{"R199"});

  // What is drawn: the selected last row, inside the control; its row differs
  // from the one above (the selection's colour) right of the captions.
  PumpMessages();
  const gui::TBitmap shot = corvane::win32::CaptureWindow(window_, true);
  if (const char* folder = std::getenv("PAVLINE_PICTURES"))
    corvane::win32::WritePng(std::string(folder) + "/win32_scrolled_to_last_row.png", shot);
  ASSERT_FALSE(shot.Empty());
  const RECT above = ItemRect("R198");
  const int x = CaptionRect(window_, ItemWithCaption(window_, "R199")).left + 1;
  EXPECT_NE(shot.Pixel(x, (row.top + row.bottom) / 2), shot.Pixel(x, (above.top + above.bottom) / 2));
}

TEST_F(Win32ScrollTest, MakeVisibleOnAChildOfACollapsedNodeRevealsItsItemThenScrolls) {
  gui::TTreeNode* parent = tree_->Items().TopLvlItems(150);
  for (int i = 0; i < 30; ++i) tree_->Items().AddChild(parent, "C" + std::to_string(i));
  gui::TTreeNode* deep = parent->Item(29);
  deep->MakeVisible();
  EXPECT_TRUE(parent->Expanded());
  EXPECT_TRUE(ItemExpanded(window_, ItemWithCaption(window_, "R150")));
  const int top = tree_->RowTop(deep);
  EXPECT_GE(top, 0);
  EXPECT_LE(top + tree_->RowHeight(), tree_->ClientHeight());
  const gui::TPoint point = RowCentre(*deep);
  EXPECT_EQ(tree_->GetNodeAt(point.X, point.Y), deep);

  tree_->Items().TopLvlItems(0)->MakeVisible();  // and back to the top
  EXPECT_EQ(tree_->GetNodeAt(30, RowCentre(*tree_->Items().TopLvlItems(0)).Y), tree_->Items().TopLvlItems(0));
  EXPECT_EQ(ItemText(window_, reinterpret_cast<HTREEITEM>(SendMessageW(window_, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0))),
            "R0");
}

}  // namespace
}  // namespace pvtest
