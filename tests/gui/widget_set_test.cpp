// The widget-set seam: which controls get a presentation and when it goes,
// that every change of a presented tree reaches its widget set in an order a
// toolkit model can follow, that a presented tree asks its widget set for row
// geometry, and that a widget set installed process-wide serves every copy of
// the component layer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/application.h"
#include "gui/forms.h"
#include "gui/popup_menu.h"
#include "gui/tree_view.h"
#include "abi/cvsharemem.h"
#include "host/appif/shared_library.h"
#include "shadow_widget_set.h"
#include "tree_helpers.h"

namespace gui {
namespace {

using testing::BuildOutline;
using testing::Find;
using testing::ShadowWidgetSet;

class WidgetSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetApplication(&application_);
    InstallWidgetSet(&widgets_);
  }
  void TearDown() override {
    delete form_;
    EXPECT_EQ(widgets_.PresentationCount(), 0u);
    InstallWidgetSet(nullptr);
    SetApplication(nullptr);
  }

  // A form with a panel, and a tree view placed into the panel.
  TTreeView& PresentedTree() {
    form_ = new TForm(&application_);
    form_->SetName("frmTest");
    auto* panel = new TPanel(form_);
    panel->SetName("pnlTree");
    panel->SetParent(form_);
    panel->SetAlign(alClient);
    auto* tree = new TTreeView(form_);
    tree->SetName("tvTest");
    tree->SetParent(panel);
    tree->SetAlign(alClient);
    return *tree;
  }

  TApplication application_{nullptr};
  ShadowWidgetSet widgets_;
  TForm* form_ = nullptr;
};

TEST_F(WidgetSetTest, ControlsArePresentedWhenPlacedAndLoseItBeforeTheyGo) {
  form_ = new TForm(&application_);
  form_->SetName("frmTest");
  EXPECT_TRUE(form_->HandleAllocated());
  auto* frame = new TFrame(form_);
  frame->SetName("fraTest");
  auto* tree = new TTreeView(frame);
  tree->SetName("tvTest");
  tree->SetParent(frame);
  // Not placed yet: nothing to present it in.
  EXPECT_FALSE(frame->HandleAllocated());
  EXPECT_FALSE(tree->HandleAllocated());

  auto* panel = new TPanel(form_);
  panel->SetName("pnlTree");
  panel->SetParent(form_);
  frame->SetParent(panel);
  EXPECT_TRUE(tree->HandleAllocated());
  EXPECT_EQ(tree->Presenter(), &widgets_);
  EXPECT_EQ(widgets_.log, (std::vector<std::string>{"create form ", "create panel pnlTree", "create frame fraTest",
                                                    "create tree tvTest"}));

  // Leaving the presented parent takes the presentation away, children first.
  widgets_.log.clear();
  frame->SetParent(nullptr);
  EXPECT_FALSE(frame->HandleAllocated());
  EXPECT_FALSE(tree->HandleAllocated());
  EXPECT_EQ(widgets_.log, (std::vector<std::string>{"destroy tree tvTest", "destroy frame fraTest"}));

  // Destroying a presented control tells the widget set before it is gone.
  frame->SetParent(panel);
  widgets_.log.clear();
  delete panel;
  EXPECT_EQ(widgets_.log, (std::vector<std::string>{"destroy tree tvTest", "destroy frame fraTest",
                                                    "destroy panel pnlTree"}));
  EXPECT_EQ(widgets_.PresentationCount(), 1u);  // the form
}

TEST_F(WidgetSetTest, AFilledTreeIsPresentedWithItsNodesAndChangesOfControlsAreMirrored) {
  form_ = new TForm(&application_);
  auto* tree = new TTreeView(form_);
  BuildOutline(tree->Items(), {"A", "  A1", "B"});
  Find(tree->Items(), "A")->Expand();
  tree->SetSelected(Find(tree->Items(), "A1"));
  tree->SetParent(form_);
  EXPECT_EQ(widgets_.Difference(*tree), "");

  widgets_.log.clear();
  form_->SetCaption("表单 11");
  EXPECT_EQ(widgets_.log, (std::vector<std::string>{"caption "}));
}

// One step of the table below: what it does and what it is called.
struct Step {
  const char* what;
  std::function<void(TTreeView&)> run;
};

TTreeNode* N(TTreeView& tree, const char* text) { return Find(tree.Items(), text); }

TEST_F(WidgetSetTest, EveryTreeChangeKeepsTheMirrorEqualToTheTree) {
  TTreeView& tree = PresentedTree();
  const std::vector<Step> steps{
      {"outline", [](TTreeView& t) { BuildOutline(t.Items(), {"A", "  A1", "    A1a", "  A2", "B", "C", "  C1"}); }},
      {"add first", [](TTreeView& t) { t.Items().AddFirst(nullptr, "Z"); }},
      {"add child first", [](TTreeView& t) { t.Items().AddChildFirst(N(t, "A"), "A0"); }},
      {"insert", [](TTreeView& t) { t.Items().Insert(N(t, "A2"), "A1b"); }},
      {"insert after", [](TTreeView& t) { t.Items().InsertAfter(N(t, "B"), "B2"); }},
      {"expand", [](TTreeView& t) { N(t, "A")->Expand(); }},
      {"expand deep", [](TTreeView& t) { N(t, "A1")->Expand(); }},
      {"caption", [](TTreeView& t) { N(t, "B2")->SetText("B2'"); }},
      {"images", [](TTreeView& t) {
         N(t, "A1")->SetImageIndex(3);
         N(t, "A1")->SetSelectedIndex(4);
       }},
      {"select", [](TTreeView& t) { t.SetSelected(N(t, "A1a")); }},
      {"delete the selected node's parent", [](TTreeView& t) { N(t, "A1")->Delete(); }},
      {"select again", [](TTreeView& t) { N(t, "C1")->SetSelected(true); }},
      {"collapse", [](TTreeView& t) { N(t, "A")->Collapse(); }},
      {"move down into another parent", [](TTreeView& t) { N(t, "A2")->MoveTo(N(t, "C1"), naAddChild); }},
      {"move to the top", [](TTreeView& t) { N(t, "C")->MoveTo(N(t, "Z"), naInsert); }},
      {"move within siblings", [](TTreeView& t) { N(t, "Z")->MoveTo(nullptr, naAdd); }},
      {"expand then empty", [](TTreeView& t) {
         N(t, "A")->Expand();
         N(t, "A")->DeleteChildren();
       }},
      {"refill the emptied node", [](TTreeView& t) { t.Items().AddChild(N(t, "A"), "A9"); }},
      {"batch delete", [](TTreeView& t) {
         std::vector<TTreeNode*> doomed{N(t, "B"), N(t, "A2"), N(t, "C1")};
         t.Items().Delete(doomed);
       }},
      {"full expand", [](TTreeView& t) { t.FullExpand(); }},
      {"expand refused", [](TTreeView& t) {
         t.Items().AddChild(N(t, "A9"), "A9a");
         t.SetOnExpanding([](TObject*, TTreeNode*, bool& allow) { allow = false; });
         N(t, "A9")->Expand();
         t.SetOnExpanding(nullptr);
       }},
      {"lazy fill in the handler", [](TTreeView& t) {
         t.Items().AddChild(N(t, "A9a"), "");
         t.SetOnExpanding([](TObject*, TTreeNode* node, bool&) {
           node->getFirstChild()->Delete();
           node->Owner()->AddChild(node, "filled 1");
           node->Owner()->AddChild(node, "filled 2");
         });
         N(t, "A9a")->Expand();
         t.SetOnExpanding(nullptr);
       }},
      {"clear", [](TTreeView& t) { t.Items().Clear(); }},
      {"refill after clear", [](TTreeView& t) { BuildOutline(t.Items(), {"X", "  X1"}); }},
  };
  for (const Step& step : steps) {
    const int callsBefore = widgets_.mirrorCalls;
    step.run(tree);
    EXPECT_EQ(widgets_.Difference(tree), "") << "after " << step.what;
    EXPECT_GT(widgets_.mirrorCalls, callsBefore) << step.what << " was not mirrored";
    ASSERT_EQ(tree.Items().ConsistencyError(), "") << step.what;
  }
}

TEST_F(WidgetSetTest, APresentedTreeAsksItsWidgetSetForRows) {
  TTreeView& tree = PresentedTree();
  form_->SetBounds(0, 0, 200, 300);
  BuildOutline(tree.Items(), {"A", "B", "C"});
  ASSERT_EQ(tree.Width(), 200);
  EXPECT_EQ(tree.RowHeight(), ShadowWidgetSet::kRowHeight);
  // The shadow's rows are scrolled by one: its answers, not the row model's.
  EXPECT_EQ(tree.GetNodeAt(5, 5), N(tree, "B"));
  EXPECT_EQ(tree.RowTop(N(tree, "C")), ShadowWidgetSet::kRowHeight);
  // Points outside the control are refused before the widget set is asked.
  EXPECT_EQ(tree.GetNodeAt(-1, 5), nullptr);
  EXPECT_EQ(tree.GetNodeAt(200, 5), nullptr);
}

TEST_F(WidgetSetTest, PopupsGoToTheInstalledWidgetSet) {
  TTBPopupMenu menu(nullptr);
  auto* item = new TTBItem(&menu);
  menu.Add(item);
  menu.Popup(10, 10);
  EXPECT_EQ(widgets_.popups, 1);
  EXPECT_EQ(application_.HeadlessWidgetSet()->PopupCount(), 0);
}

TEST(WidgetSetDefault, WithoutAnInstalledWidgetSetNothingIsPresented) {
  ASSERT_EQ(InstalledWidgetSet(), nullptr);
  TApplication application(nullptr);
  SetApplication(&application);
  EXPECT_EQ(&WidgetSet(), application.HeadlessWidgetSet());
  auto* form = new TForm(&application);
  auto* tree = new TTreeView(form);
  tree->SetParent(form);
  EXPECT_FALSE(form->HandleAllocated());
  EXPECT_FALSE(tree->HandleAllocated());
  SetApplication(nullptr);
}

// ---- Across copies of the layer ------------------------------------------------------

TEST_F(WidgetSetTest, AnotherModulesCopyPresentsThroughTheInstalledWidgetSet) {
  const host::SharedLibrary module(GUI_PROBE_MODULE);
  auto install = reinterpret_cast<int (*)(void*)>(module.Find("ProbeInstallApplication"));
  auto createForm = reinterpret_cast<void* (*)(const char*)>(module.Find("ProbeCreateFormWithTree"));
  auto addNode = reinterpret_cast<int (*)(void*, const char*)>(module.Find("ProbeAddNode"));
  ASSERT_NE(install, nullptr);
  ASSERT_NE(createForm, nullptr);
  ASSERT_NE(addNode, nullptr);
  ASSERT_EQ(install(&application_), 0);

  // The module's copy creates a form and a tree in it: both presented here.
  auto* tree = LiveAs<TTreeView>(createForm("tvProbe"));
  ASSERT_NE(tree, nullptr);
  form_ = LiveAs<TForm>(tree->Parent());
  ASSERT_NE(form_, nullptr);
  EXPECT_TRUE(widgets_.Presents(*form_));
  EXPECT_TRUE(widgets_.Presents(*tree));
  // Nodes the module's code adds reach the widget set too.
  ASSERT_EQ(addNode(tree, "from the module"), 0);
  EXPECT_EQ(widgets_.Difference(*tree), "");
  EXPECT_EQ(tree->Items().Count(), 3);
  delete form_;
  form_ = nullptr;
}

}  // namespace
}  // namespace gui
