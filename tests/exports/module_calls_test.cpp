// A module called from inside the library may delete the node it was called
// about, clear the tree or have the host destroy the panel that holds the tree
// (a menu function that closes the host's form).  Every path that calls a
// module goes on only with what is still alive, and answers as for a node or a
// tree that is gone; the sanitizer build catches any slip.
#include <string>
#include <vector>

#include "abi/cvsharemem.h"
#include "gui/popup_menu.h"
#include "kit/node_record.h"
#include "tests/exports/exports_fixture.h"

namespace pvtest {
namespace {

// What the module does inside its call.
enum class ModuleAct { DeleteNode, ClearTree, DestroyPanel };
// How the library came to call it.
enum class CallPath { Fill, Restore, UserExpansion, ExpandToLevel, MenuPick, DoubleClick };

struct ModuleCallCase {
  CallPath path;
  ModuleAct act;
  // The tree afterwards (the panel is gone for DestroyPanel), and what the
  // export that made the call answered (LoadPavline or ExpandPavlineTree).
  const char* outline;
  std::int32_t result;
};

std::string CaseName(const ::testing::TestParamInfo<ModuleCallCase>& info) {
  static const char* const paths[] = {"Fill", "Restore", "UserExpansion", "ExpandToLevel", "MenuPick",
                                      "DoubleClick"};
  static const char* const acts[] = {"DeletesTheNode", "ClearsTheTree", "DestroysThePanel"};
  return std::string(paths[static_cast<int>(info.param.path)]) + acts[static_cast<int>(info.param.act)];
}

class ModuleCallTest : public ExportsTest, public ::testing::WithParamInterface<ModuleCallCase> {
 protected:
  void SetUp() override {
    ExportsTest::SetUp();
    ConfigureDemoTree();
    // The module acts once, after it is armed: at the end of its fill of the
    // tree (about the first root) on the fill path, else in the first call
    // about a node.  Other calls fill the demo tree as it always is.
    auto fill = module_.onCall;
    module_.onCall = [this, fill](const RecordedCall& call) {
      const bool fillCall = call.textIsNull;
      if (!armed_ || fillCall != (GetParam().path == CallPath::Fill)) {
        fill(call);
        return;
      }
      armed_ = false;
      if (fillCall) {
        fill(call);
        Act(gui::LiveAs<gui::TTreeView>(call.object)->Items().GetFirstNode());
      } else {
        Act(static_cast<gui::TTreeNode*>(call.object));
      }
    };
  }

  void Act(gui::TTreeNode* node) {
    acted_ = true;
    switch (GetParam().act) {
      case ModuleAct::DeleteNode:
        pavline::ReleaseSubtreeRecords(*node);  // a module releases what it removes itself
        node->Delete();
        break;
      case ModuleAct::ClearTree:
        EXPECT_EQ(Clear(panel_), 1);  // through the host, which clears with the library
        break;
      case ModuleAct::DestroyPanel:
        EXPECT_EQ(Clear(panel_), 1);  // the host clears a tree before it destroys its panel
        delete panel_;
        panel_ = nullptr;
        break;
    }
  }

  gui::TTreeNode* Root(const std::string& caption) {
    for (gui::TTreeNode* node = TreeIn(panel_)->Items().GetFirstNode(); node != nullptr; node = node->getNextSibling())
      if (node->Text() == caption) return node;
    return nullptr;
  }

  bool armed_ = false;
  bool acted_ = false;
};

TEST_P(ModuleCallTest, TheLibraryGoesOnOnlyWithWhatIsStillAlive) {
  const ModuleCallCase& c = GetParam();
  std::int32_t result = 0;
  if (c.path == CallPath::Fill) {
    armed_ = true;
    result = Load(110, "12", panel_);
  } else if (c.path == CallPath::Restore) {
    // B, filled lazily, was saved expanded and selected: the restore expands
    // it (the module acts in that fill), then would select it.
    db_->Exec("insert into CV_PVTreeState (frmID, NodeID, NodeState, NodeActive) values (12, '002', 1, 1)");
    armed_ = true;
    result = Load(110, "12", panel_);
  } else {
    ASSERT_EQ(Load(110, "12", panel_), 0);
    gui::TTreeView* tree = TreeIn(panel_);
    armed_ = true;
    switch (c.path) {
      case CallPath::UserExpansion:
        tree->KeyExpand(Root("B"));
        break;
      case CallPath::ExpandToLevel:
        result = Expand("1", panel_);
        break;
      case CallPath::MenuPick:
        host_->Application().HeadlessWidgetSet()->SetPicker(
            [](gui::TTBPopupMenu& menu, gui::TPoint) -> gui::TTBCustomItem* { return menu.Items(2); });
        tree->MouseDown(gui::mbRight, {}, 5, tree->RowTop(Root("A")) + 1);
        break;
      case CallPath::DoubleClick:
        tree->SetSelected(Root("A"));
        tree->DblClick();
        break;
      case CallPath::Fill:
      case CallPath::Restore:
        break;
    }
  }
  ASSERT_TRUE(acted_);
  EXPECT_EQ(result, c.result);
  if (c.act == ModuleAct::DestroyPanel) {
    EXPECT_EQ(panel_, nullptr);
    EXPECT_EQ(form_->ControlCount(), 0);
  } else {
    gui::TTreeView* tree = TreeIn(panel_);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(Outline(*tree), c.outline);
    EXPECT_EQ(tree->Selected(), nullptr);  // the node that would have been selected is gone
    EXPECT_TRUE(tree->Items().ConsistencyCheck()) << tree->Items().ConsistencyError();
    EXPECT_EQ(Clear(panel_), 1);
  }
  // Nothing the module or the library allocated is left behind.
  module_.Reset();
  EXPECT_EQ(CVShareLiveBlocks(), heapBlocksAtStart_);
  // The library still serves the host afterwards.
  gui::TPanel* fresh = NewPanel("Fresh");
  EXPECT_EQ(Load(120, "12", fresh), 0);
  EXPECT_EQ(Clear(fresh), 1);
}

// The demo tree: A(A1, A2(A2x)), and B with a placeholder, filled lazily.
// The fill acts on A once it is done, the expansion paths reach the module
// about B, the menu and the double-click about A.
INSTANTIATE_TEST_SUITE_P(
    EveryPathAndAct, ModuleCallTest,
    ::testing::Values(
        ModuleCallCase{CallPath::Fill, ModuleAct::DeleteNode, "B <>", 0},
        ModuleCallCase{CallPath::Fill, ModuleAct::ClearTree, "", 0},
        ModuleCallCase{CallPath::Fill, ModuleAct::DestroyPanel, "", -1},
        ModuleCallCase{CallPath::Restore, ModuleAct::DeleteNode, "A A1 A2 A2x", 0},
        ModuleCallCase{CallPath::Restore, ModuleAct::ClearTree, "", 0},
        ModuleCallCase{CallPath::Restore, ModuleAct::DestroyPanel, "", -1},
        ModuleCallCase{CallPath::UserExpansion, ModuleAct::DeleteNode, "A A1 A2 A2x", 0},
        ModuleCallCase{CallPath::UserExpansion, ModuleAct::ClearTree, "", 0},
        ModuleCallCase{CallPath::UserExpansion, ModuleAct::DestroyPanel, "", 0},
        ModuleCallCase{CallPath::ExpandToLevel, ModuleAct::DeleteNode, "A+ A1 A2+ A2x", 1},
        ModuleCallCase{CallPath::ExpandToLevel, ModuleAct::ClearTree, "", 1},
        ModuleCallCase{CallPath::ExpandToLevel, ModuleAct::DestroyPanel, "", -1},
        ModuleCallCase{CallPath::MenuPick, ModuleAct::DeleteNode, "B <>", 0},
        ModuleCallCase{CallPath::MenuPick, ModuleAct::ClearTree, "", 0},
        ModuleCallCase{CallPath::MenuPick, ModuleAct::DestroyPanel, "", 0},
        ModuleCallCase{CallPath::DoubleClick, ModuleAct::DeleteNode, "B <>", 0},
        ModuleCallCase{CallPath::DoubleClick, ModuleAct::ClearTree, "", 0},
        ModuleCallCase{CallPath::DoubleClick, ModuleAct::DestroyPanel, "", 0}),
    CaseName);

}  // namespace
}  // namespace pvtest
