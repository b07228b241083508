// Trees in real windows: what the QTreeView shows equals the component tree
// after every export, lazy expansion by a real click, restore, clear and the
// panel's destruction.
#include <QAbstractItemModelTester>
#include <QPointer>
#include <QTest>

#include "tests/qt/qt_fixture.h"
#include "widgetset/qt/tree_model.h"

namespace pvtest {
namespace {

struct KindCase {
  int kind;
  const char* formID;
  int topRows;
};

class QtTreeKinds : public QtHostTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(QtTreeKinds, TheViewShowsTheComponentTreeAfterLoadExpandAndSelection) {
  const KindCase& c = GetParam();
  gui::TPanel* panel = NewPanel("pnlTree");
  ASSERT_EQ(Load(c.kind, c.formID, panel), 0);
  gui::TTreeView* tree = TreeIn(*panel);
  ASSERT_NE(tree, nullptr);
  QTreeView* view = ViewOf(*tree);
  ASSERT_NE(view, nullptr);
  QAbstractItemModelTester tester(view->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);

  // Placed in the panel's widget, filling it, as the frame fills the panel.
  QWidget* panelWidget = widgets_->Widget(*panel);
  ASSERT_NE(panelWidget, nullptr);
  EXPECT_TRUE(panelWidget->isAncestorOf(view));
  EXPECT_EQ(view->mapTo(panelWidget, QPoint(0, 0)), QPoint(0, 0));
  EXPECT_EQ(view->size(), panelWidget->size());
  EXPECT_TRUE(view->isVisible());

  EXPECT_EQ(view->model()->rowCount(), c.topRows);
  EXPECT_EQ(ViewRows(*view, tree->Images()), ComponentRows(*tree));

  ASSERT_EQ(Expand("2", panel), 1);
  tree->SetSelected(tree->Items().Item(tree->Items().Count() - 1));
  Settle();
  std::vector<std::string> rows = ComponentRows(*tree);
  EXPECT_EQ(ViewRows(*view, tree->Images()), rows);
  EXPECT_GT(rows.size(), static_cast<std::size_t>(c.topRows));
  // The selected row shows the node's selected picture, the others their own.
  gui::TTreeNode* first = tree->Items().GetFirstNode();
  first->SetSelectedIndex(first->ImageIndex() == 1 ? 2 : 1);
  tree->SetSelected(first);
  Settle();
  EXPECT_EQ(ViewRows(*view, tree->Images()).front(), ComponentRows(*tree).front());
  EXPECT_NE(ComponentRows(*tree).front().find("[image " + std::to_string(first->SelectedIndex()) + "]"), std::string::npos);
  tree->SetSelected(tree->Items().Item(tree->Items().Count() - 1));
  Settle();
  rows = ComponentRows(*tree);
  EXPECT_EQ(ViewRows(*view, tree->Images()), rows);

  // The rows show pictures of the tree's list (the audit-function branch node
  // alone has none).
  int pictured = 0;
  for (const std::string& row : rows) pictured += row.find("[image ") != std::string::npos ? 1 : 0;
  EXPECT_GE(pictured, static_cast<int>(rows.size()) - 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, QtTreeKinds,
                         ::testing::Values(KindCase{110, "11", 3}, KindCase{120, "12", 5}, KindCase{130, "13", 4}),
                         [](const auto& info) { return "Kind" + std::to_string(info.param.kind); });

// The point of a row's branch indicator, in the viewport.
QPoint BranchPoint(const QTreeView& view, const QModelIndex& index) {
  const QRect rect = view.visualRect(index);
  return {rect.x() - view.indentation() / 2, rect.center().y()};
}

QModelIndex RowWithCaption(const QTreeView& view, const QString& caption, const QModelIndex& parent = {}) {
  const QAbstractItemModel* model = view.model();
  for (int row = 0; row < model->rowCount(parent); ++row) {
    const QModelIndex index = model->index(row, 0, parent);
    if (index.data().toString() == caption) return index;
  }
  return {};
}

int CountContaining(const std::vector<std::string>& lines, const std::string& text) {
  int count = 0;
  for (const std::string& line : lines) count += line.find(text) != std::string::npos ? 1 : 0;
  return count;
}

TEST_F(QtHostTest, AClickOnTheBranchIndicatorFillsTheNodeOnceAndShowsItsNewRows) {
  gui::TPanel* panel = NewPanel("pnlQuery");
  ASSERT_EQ(Load(110, "11", panel), 0);
  gui::TTreeView* tree = TreeIn(*panel);
  QTreeView* view = ViewOf(*tree);
  log_->Take();

  const QModelIndex lazy = RowWithCaption(*view, "财务报表查询");
  ASSERT_TRUE(lazy.isValid());
  ASSERT_FALSE(view->isExpanded(lazy));
  // Children to show, but no rows yet: the placeholder never reaches the view.
  EXPECT_TRUE(view->model()->hasChildren(lazy));
  EXPECT_EQ(view->model()->rowCount(lazy), 0);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, BranchPoint(*view, lazy));
  Settle();

  const std::vector<std::string> calls = log_->Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].find("expand"), std::string::npos) << calls[0];
  EXPECT_NE(calls[0].find("财务报表查询"), std::string::npos) << calls[0];
  EXPECT_NE(calls[0].find("6: \"1\""), std::string::npos) << calls[0];
  EXPECT_TRUE(view->isExpanded(lazy));
  ASSERT_EQ(view->model()->rowCount(lazy), 3);
  EXPECT_EQ(view->model()->index(0, 0, lazy).data().toString(), "资产负债表");
  EXPECT_EQ(view->model()->index(2, 0, lazy).data().toString(), "现金流量表");
  EXPECT_TRUE(view->visualRect(view->model()->index(2, 0, lazy)).isValid());
  EXPECT_EQ(ViewRows(*view, tree->Images()), ComponentRows(*tree));

  // Collapsing and opening again asks nobody: the node is filled.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, BranchPoint(*view, lazy));
  Settle();
  EXPECT_FALSE(view->isExpanded(lazy));
  EXPECT_FALSE(pvqt::TTreeModel::NodeOf(lazy)->Expanded());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, BranchPoint(*view, lazy));
  Settle();
  EXPECT_EQ(CountContaining(log_->Take(), "expand"), 0);
  EXPECT_EQ(ViewRows(*view, tree->Images()), ComponentRows(*tree));
}

TEST_F(QtHostTest, ARestoredTreeShowsItsSavedRowsExpandedAndSelected) {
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
  Settle();

  gui::TPanel* reopened = NewPanel("pnlSubject");
  ASSERT_EQ(Load(120, "12", reopened), 0);
  gui::TTreeView* restored = TreeIn(*reopened);
  QTreeView* view = ViewOf(*restored);
  ASSERT_NE(restored->Selected(), nullptr);
  EXPECT_EQ(restored->Selected()->Text(), selected);
  EXPECT_EQ(ViewRows(*view, restored->Images()), saved);
  EXPECT_EQ(view->currentIndex().data().toString().toStdString(), selected);
}

TEST_F(QtHostTest, ClearingTheTreeOrDestroyingThePanelTakesTheRowsAway) {
  gui::TPanel* panel = NewPanel("pnlAudit");
  ASSERT_EQ(Load(130, "13", panel), 0);
  QPointer<QTreeView> view = ViewOf(*TreeIn(*panel));
  ASSERT_GT(view->model()->rowCount(), 0);
  ASSERT_EQ(Expand("2", panel), 1);
  view->grab();  // painted with rows

  ASSERT_EQ(Clear(panel), 1);
  EXPECT_EQ(view->model()->rowCount(), 0);
  view->grab();

  ASSERT_EQ(Load(130, "13", panel), 0);
  view = ViewOf(*TreeIn(*panel));
  ASSERT_GT(view->model()->rowCount(), 0);
  ASSERT_EQ(Clear(panel), 1);  // the records go back to the heap first, as a host does
  QPointer<QAbstractItemModel> model = view->model();
  delete panel;
  // The view may outlive the component for a moment; it shows nothing and
  // reads nothing of it, and is gone once Qt is out of its handlers.
  if (view) {
    EXPECT_EQ(view->model()->rowCount(), 0);
    view->grab();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(view.isNull());
  EXPECT_TRUE(model.isNull());
}

TEST_F(QtHostTest, AWindowTheHostClosedFirstLeavesTheTreeWorkingWithoutShowingIt) {
  gui::TPanel* panel = NewPanel("pnlQuery");
  ASSERT_EQ(Load(110, "11", panel), 0);
  gui::TTreeView* tree = TreeIn(*panel);
  QPointer<QTreeView> view = ViewOf(*tree);
  // The host deletes the form's window under the components.
  delete widgets_->Widget(*forms_.back());
  EXPECT_TRUE(view.isNull());
  EXPECT_EQ(ViewOf(*tree), nullptr);
  // The tree goes on as a model: expanded, measured, cleared, destroyed.
  ASSERT_EQ(Expand("2", panel), 1);
  EXPECT_GT(tree->RowHeight(), 0);
  EXPECT_EQ(tree->GetNodeAt(5, 5), nullptr);  // nothing is on the screen, so nothing is under a point
  ASSERT_EQ(Clear(panel), 1);
  delete forms_.back();
  forms_.pop_back();
}

TEST_F(QtHostTest, ExportsCalledOnAThreadThatDoesNotOwnTheWindowsAnswerMinusOneAndChangeNothing) {
  ExpectCallsFromAnotherThreadRefused();
}

}  // namespace
}  // namespace pvtest
