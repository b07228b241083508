// Trees in native windows: the SysTreeView32's items equal the component tree
// after every export, lazy expansion by a real click on the button, restore,
// clear and the panel's destruction.
#include "host/corvane/win32/window_capture.h"
#include "tests/win32/win32_fixture.h"

namespace pvtest {
namespace {

struct KindCase {
  int kind;
  const char* formID;
  int topRows;
};

class Win32TreeKinds : public Win32HostTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(Win32TreeKinds, TheControlShowsTheComponentTreeAfterLoadExpandAndSelection) {
  const KindCase& c = GetParam();
  gui::TPanel* panel = NewPanel("pnlTree");
  ASSERT_EQ(Load(c.kind, c.formID, panel), 0);
  gui::TTreeView* tree = TreeIn(*panel);
  ASSERT_NE(tree, nullptr);
  HWND control = WindowOf(*tree);
  ASSERT_NE(control, nullptr);
  wchar_t className[64] = {};
  GetClassNameW(control, className, 63);
  EXPECT_EQ(std::wstring(className), L"SysTreeView32");
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  for (LONG bit : {TVS_HASBUTTONS, TVS_HASLINES, TVS_LINESATROOT, TVS_SHOWSELALWAYS}) EXPECT_NE(style & bit, 0) << bit;

  // Placed in the panel's window, filling it, as the frame fills the panel.
  HWND panelWindow = WindowOf(*panel);
  ASSERT_NE(panelWindow, nullptr);
  EXPECT_TRUE(IsChild(panelWindow, control));
  RECT placed{};
  GetWindowRect(control, &placed);
  MapWindowPoints(nullptr, panelWindow, reinterpret_cast<POINT*>(&placed), 2);
  RECT client{};
  GetClientRect(panelWindow, &client);
  EXPECT_EQ(placed.left, 0);
  EXPECT_EQ(placed.top, 0);
  EXPECT_EQ(placed.right, client.right);
  EXPECT_EQ(placed.bottom, client.bottom);
  EXPECT_TRUE(IsWindowVisible(control));

  EXPECT_EQ(ChildItemCount(control, TVI_ROOT), c.topRows);
  EXPECT_EQ(ControlRows(control), ComponentRows(*tree));

  ASSERT_EQ(Expand("2", panel), 1);
  tree->SetSelected(tree->Items().Item(tree->Items().Count() - 1));
  PumpMessages();
  std::vector<std::string> rows = ComponentRows(*tree);
  EXPECT_EQ(ControlRows(control), rows);
  EXPECT_GT(rows.size(), static_cast<std::size_t>(c.topRows));
  // The selected row shows the node's selected picture, the others their own.
  gui::TTreeNode* first = tree->Items().GetFirstNode();
  first->SetSelectedIndex(first->ImageIndex() == 1 ? 2 : 1);
  tree->SetSelected(first);
  PumpMessages();
  EXPECT_EQ(ControlRows(control).front(), ComponentRows(*tree).front());
  EXPECT_NE(ComponentRows(*tree).front().find("[image " + std::to_string(first->SelectedIndex()) + "]"), std::string::npos);
  tree->SetSelected(tree->Items().Item(tree->Items().Count() - 1));
  PumpMessages();
  rows = ComponentRows(*tree);
  EXPECT_EQ(ControlRows(control), rows);

  // The rows show pictures of the tree's list (the audit-function branch node
  // alone has none), from a 32-bit image list of the same size.
  int pictured = 0;
  for (const std::string& row : rows) pictured += row.find("[image ") != std::string::npos ? 1 : 0;
  EXPECT_GE(pictured, static_cast<int>(rows.size()) - 1);
  auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(control, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(images), tree->Images()->Count());
  int width = 0;
  int height = 0;
  ImageList_GetIconSize(images, &width, &height);
  EXPECT_EQ(width, tree->Images()->Width());
  EXPECT_EQ(height, tree->Images()->Height());
}

INSTANTIATE_TEST_SUITE_P(Kinds, Win32TreeKinds,
                         ::testing::Values(KindCase{110, "11", 3}, KindCase{120, "12", 5}, KindCase{130, "13", 4}),
                         [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

TEST_F(Win32HostTest, AClickOnTheButtonFillsTheNodeOnceAndShowsItsNewRows) {
  gui::TPanel* panel = NewPanel("pnlQuery");
  ASSERT_EQ(Load(110, "11", panel), 0);
  gui::TTreeView* tree = TreeIn(*panel);
  HWND control = WindowOf(*tree);
  log_->Take();

  const HTREEITEM lazy = ItemWithCaption(control, "财务报表查询");
  ASSERT_NE(lazy, nullptr);
  ASSERT_FALSE(ItemExpanded(control, lazy));
  // A button to click, but no rows yet: the placeholder never reaches the control.
  EXPECT_TRUE(ItemHasButton(control, lazy));
  EXPECT_EQ(ChildItemCount(control, lazy), 0);
  LeftClick(control, ButtonPoint(control, lazy));

  const std::vector<std::string> calls = log_->Take();
  ASSERT_EQ(calls.size(), 1u) << ::testing::PrintToString(calls);
  EXPECT_NE(calls[0].find("expand"), std::string::npos) << calls[0];
  EXPECT_NE(calls[0].find("财务报表查询"), std::string::npos) << calls[0];
  EXPECT_NE(calls[0].find("6: \"1\""), std::string::npos) << calls[0];
  EXPECT_TRUE(ItemExpanded(control, lazy));
  ASSERT_EQ(ChildItemCount(control, lazy), 3);
  EXPECT_NE(ItemWithCaption(control, "资产负债表", lazy), nullptr);
  EXPECT_NE(ItemWithCaption(control, "现金流量表", lazy), nullptr);
  EXPECT_EQ(ControlRows(control), ComponentRows(*tree));

  // Collapsing and opening again asks nobody: the node is filled.
  LeftClick(control, ButtonPoint(control, lazy));
  EXPECT_FALSE(ItemExpanded(control, lazy));
  EXPECT_FALSE(ItemNode(control, lazy)->Expanded());
  LeftClick(control, ButtonPoint(control, lazy));
  EXPECT_EQ(CountContaining(log_->Take(), "expand"), 0);
  EXPECT_TRUE(ItemExpanded(control, lazy));
  EXPECT_EQ(ControlRows(control), ComponentRows(*tree));
}

TEST_F(Win32HostTest, ARestoredTreeShowsItsSavedRowsExpandedAndSelected) {
  gui::TPanel* panel = NewPanel("pnlSubject");
  ASSERT_EQ(Load(120, "12", panel), 0);
  gui::TTreeView* tree = TreeIn(*panel);
  ASSERT_EQ(Expand("1", panel), 1);
  tree->SetSelected(tree->Items().Item(3));
  const std::string selected = tree->Selected()->Text();
  const std::vector<std::string> saved = ComponentRows(*tree);
  ASSERT_EQ(Save("12", panel), 0);
  ASSERT_EQ(Clear(panel), 1);
  delete forms_.back();
  forms_.pop_back();
  PumpMessages();

  gui::TPanel* reopened = NewPanel("pnlSubject");
  ASSERT_EQ(Load(120, "12", reopened), 0);
  gui::TTreeView* restored = TreeIn(*reopened);
  HWND control = WindowOf(*restored);
  ASSERT_NE(restored->Selected(), nullptr);
  EXPECT_EQ(restored->Selected()->Text(), selected);
  EXPECT_EQ(ControlRows(control), saved);
  const auto caret = reinterpret_cast<HTREEITEM>(SendMessageW(control, TVM_GETNEXTITEM, TVGN_CARET, 0));
  EXPECT_EQ(ItemText(control, caret), selected);
}

TEST_F(Win32HostTest, ClearingTheTreeOrDestroyingThePanelTakesTheRowsAway) {
  gui::TPanel* panel = NewPanel("pnlAudit");
  ASSERT_EQ(Load(130, "13", panel), 0);
  HWND control = WindowOf(*TreeIn(*panel));
  ASSERT_GT(SendMessageW(control, TVM_GETCOUNT, 0, 0), 0);
  ASSERT_EQ(Expand("2", panel), 1);
  ASSERT_FALSE(corvane::win32::CaptureWindow(control).Empty());

  ASSERT_EQ(Clear(panel), 1);
  EXPECT_EQ(SendMessageW(control, TVM_GETCOUNT, 0, 0), 0);

  ASSERT_EQ(Load(130, "13", panel), 0);
  control = WindowOf(*TreeIn(*panel));
  HWND panelWindow = WindowOf(*panel);
  ASSERT_GT(SendMessageW(control, TVM_GETCOUNT, 0, 0), 0);
  ASSERT_EQ(Clear(panel), 1);  // the records go back to the heap first, as a host does
  delete panel;
  PumpMessages();
  EXPECT_FALSE(IsWindow(control));
  EXPECT_FALSE(IsWindow(panelWindow));
  // The form's window goes on, without them.
  EXPECT_TRUE(IsWindow(WindowOf(*forms_.back())));
  EXPECT_EQ(GetWindow(WindowOf(*forms_.back()), GW_CHILD), nullptr);
}

TEST_F(Win32HostTest, AWindowTheHostDestroyedFirstLeavesTheTreeWorkingWithoutShowingIt) {
  gui::TPanel* panel = NewPanel("pnlQuery");
  ASSERT_EQ(Load(110, "11", panel), 0);
  gui::TTreeView* tree = TreeIn(*panel);
  HWND control = WindowOf(*tree);
  DestroyWindow(WindowOf(*forms_.back()));
  EXPECT_FALSE(IsWindow(control));
  EXPECT_EQ(WindowOf(*tree), nullptr);
  // The tree goes on as a model: expanded, measured, cleared, destroyed.
  ASSERT_EQ(Expand("2", panel), 1);
  EXPECT_GT(tree->RowHeight(), 0);
  EXPECT_EQ(tree->GetNodeAt(5, 5), nullptr);  // nothing is on the screen, so nothing is under a point
  ASSERT_EQ(Clear(panel), 1);
  delete forms_.back();
  forms_.pop_back();
}

TEST_F(Win32HostTest, ExportsCalledOnAThreadThatDoesNotOwnTheWindowsAnswerMinusOneAndChangeNothing) {
  ExpectCallsFromAnotherThreadRefused();
}

}  // namespace
}  // namespace pvtest
