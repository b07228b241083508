// The Qt model under random sequences of what a tree goes through: nodes
// added, deleted, moved and cleared by a module, nodes expanded and collapsed
// by the user in the view and by code in the component, and lazy fills that
// delete rows the view already shows.  After every step Qt's own model
// checker has found nothing and the view shows what the component holds.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "gui/errors.h"
#include "tests/qt/qt_fixture.h"
#include "widgetset/qt/tree_model.h"

namespace pvtest {
namespace {

// What QAbstractItemModelTester reports (its warnings), collected per test.
std::vector<std::string> g_modelFindings;
QtMessageHandler g_otherHandler = nullptr;

void CollectModelFindings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (context.category != nullptr && std::string_view(context.category) == "qt.modeltest" && type != QtDebugMsg) {
    g_modelFindings.push_back(message.toStdString());
    return;
  }
  if (g_otherHandler != nullptr) g_otherHandler(type, context, message);
}

// The row of `node` among the rows the model shows, invalid when it shows none.
QModelIndex RowOf(const QAbstractItemModel& model, const gui::TTreeNode* node, const QModelIndex& parent = {}) {
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    if (pvqt::TTreeModel::NodeOf(index) == node) return index;
    if (const QModelIndex below = RowOf(model, node, index); below.isValid()) return below;
  }
  return {};
}

class QtModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_modelFindings.clear();
    g_otherHandler = qInstallMessageHandler(&CollectModelFindings);
    gui::SetApplication(&application_);
    gui::InstallWidgetSet(&widgets_);
    form_ = new gui::TForm(&application_);
    form_->SetBounds(10, 10, 300, 400);
    tree_ = new gui::TTreeView(form_);
    tree_->SetName("tvModel");
    tree_->SetParent(form_);
    tree_->SetAlign(gui::alClient);
    tree_->SetOnExpanding([this](gui::TObject*, gui::TTreeNode* node, bool&) { LazyFill(*node); });
    view_ = widgets_.TreeWidget(*tree_);
    ASSERT_NE(view_, nullptr);
    tester_ = std::make_unique<QAbstractItemModelTester>(view_->model(),
                                                         QAbstractItemModelTester::FailureReportingMode::Warning);
    widgets_.Widget(*form_)->show();
    SettleQt();
  }
  void TearDown() override {
    tester_.reset();
    delete form_;
    gui::InstallWidgetSet(nullptr);
    gui::SetApplication(nullptr);
    qInstallMessageHandler(g_otherHandler);
  }

  // A node of the tree chosen at random (null: the top level, when allowed).
  gui::TTreeNode* AnyNode(bool orTopLevel) {
    std::vector<gui::TTreeNode*> nodes;
    if (orTopLevel) nodes.push_back(nullptr);
    for (gui::TTreeNode* node = tree_->Items().GetFirstNode(); node != nullptr; node = node->GetNext())
      nodes.push_back(node);
    if (nodes.empty()) return nullptr;
    return nodes[std::uniform_int_distribution<std::size_t>(0, nodes.size() - 1)(random_)];
  }
  bool Chance(int percent) { return std::uniform_int_distribution<int>(1, 100)(random_) <= percent; }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // A node the module adds; a lazy one gets a placeholder child.
  gui::TTreeNode* AddNode(gui::TTreeNode* parent) {
    gui::TTreeNode* node = tree_->Items().AddChild(parent, "n" + std::to_string(++added_));
    if (Chance(40)) tree_->Items().AddChild(node, "");
    return node;
  }

  // The module's lazy fill: the placeholder goes, and 0 to 3 children come.
  // When the step itself opens the node (not the model checker, which fetches
  // every row it walks), the fill sometimes also deletes a row the view
  // already shows elsewhere.
  void LazyFill(gui::TTreeNode& node) {
    gui::TTreeNode* first = node.getFirstChild();
    if (first == nullptr || !first->Text().empty()) return;
    first->Delete();
    if (&node == opening_ && Chance(30)) {
      gui::TTreeNode* victim = AnyNode(false);
      if (victim != nullptr && victim != &node && !node.HasAsParent(victim) && victim->IsVisible()) victim->Delete();
    }
    for (int count = Between(0, 3); count > 0; --count) AddNode(&node);
  }

  // One random step, named for the trace.
  std::string Step() {
    const int which = Between(1, 100);
    if (which <= 30 || tree_->Items().Count() == 0) {
      AddNode(AnyNode(true));
      return "add";
    }
    gui::TTreeNode* node = AnyNode(false);
    if (which <= 42) {
      node->Delete();
      return "delete";
    }
    if (which <= 54) {
      gui::TTreeNode* destination = AnyNode(true);
      if (destination == node || (destination != nullptr && destination->HasAsParent(node))) return "no move";
      const gui::TNodeAttachMode modes[] = {gui::naAdd, gui::naAddFirst, gui::naAddChild, gui::naAddChildFirst,
                                            gui::naInsert};
      gui::TNodeAttachMode mode = modes[Between(0, 4)];
      if (destination == nullptr && mode == gui::naInsert) mode = gui::naAdd;
      node->MoveTo(destination, mode);
      return "move";
    }
    if (which <= 56) {
      tree_->Items().Clear();
      return "clear";
    }
    const QModelIndex index = RowOf(*view_->model(), node);
    opening_ = node;
    const struct Opened {
      gui::TTreeNode*& opening;
      ~Opened() { opening = nullptr; }
    } opened{opening_};
    if (which <= 72) {
      // The user opens a row the view shows; otherwise code opens the node.
      if (index.isValid() && Chance(50)) {
        view_->expand(index);
        return "expand in the view";
      }
      node->Expand();
      return "expand in the component";
    }
    if (which <= 84) {
      if (index.isValid() && Chance(50)) {
        view_->collapse(index);
        return "collapse in the view";
      }
      node->Collapse();
      return "collapse in the component";
    }
    if (which <= 92) {
      node->SetText(node->Text() + "'");
      return "rename";
    }
    tree_->SetSelected(node);
    return "select";
  }

  gui::TApplication application_{nullptr};
  pvqt::TQtWidgetSet widgets_;
  gui::TForm* form_ = nullptr;
  gui::TTreeView* tree_ = nullptr;
  QTreeView* view_ = nullptr;
  std::unique_ptr<QAbstractItemModelTester> tester_;
  std::mt19937 random_;
  int added_ = 0;
  gui::TTreeNode* opening_ = nullptr;  // the node the step opens, if any
};

TEST_F(QtModelTest, RandomChangesKeepTheModelSoundAndTheViewInStepWithTheComponent) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    random_.seed(seed);
    tree_->Items().Clear();
    SettleQt();
    for (int step = 0; step < 80; ++step) {
      const std::string what = Step();
      SettleQt();
      SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + what);
      ASSERT_EQ(g_modelFindings, std::vector<std::string>{});
      ASSERT_EQ(ViewRows(*view_, nullptr), ComponentRows(*tree_));
    }
  }
}

// A new picture list changes every shown row's decoration and nothing of the
// layout: a dataChanged of the decoration role, not a layoutChanged.
TEST_F(QtModelTest, AnImageChangeIsADataChangeOfTheDecoration) {
  gui::TTreeNode* a = tree_->Items().Add(nullptr, "A");
  tree_->Items().AddChild(a, "A1");
  tree_->Items().Add(nullptr, "B");
  a->Expand();
  SettleQt();
  auto* images = new gui::TImageList(form_);
  QSignalSpy layouts(view_->model(), &QAbstractItemModel::layoutChanged);
  QSignalSpy changes(view_->model(), &QAbstractItemModel::dataChanged);
  tree_->SetImages(images);
  SettleQt();
  EXPECT_EQ(layouts.count(), 0);
  int rowsChanged = 0;
  for (const QList<QVariant>& change : changes) {
    EXPECT_EQ(change.at(2).value<QList<int>>(), QList<int>{Qt::DecorationRole});
    rowsChanged += change.at(1).value<QModelIndex>().row() - change.at(0).value<QModelIndex>().row() + 1;
  }
  EXPECT_GE(rowsChanged, 3);  // A, A1 and B
  EXPECT_EQ(g_modelFindings, std::vector<std::string>{});
}

}  // namespace
}  // namespace pvtest
