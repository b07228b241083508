// The layer linked twice into one process: this test program and a module
// loaded by the platform's loader each have their own copy and their own current objects,
// while components cross between them as pointers, checked through the shared
// registry.
#include <gtest/gtest.h>

#include <optional>

#include "gui/application.h"
#include "gui/tree_view.h"
#include "host/appif/shared_library.h"

namespace gui {
namespace {

class CrossModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_THROW(module_.emplace(GUI_PROBE_MODULE));
    initialize = Symbol<void (*)()>("ProbeInitialize");
    finalize = Symbol<void (*)()>("ProbeFinalize");
    currentApplication = Symbol<void* (*)()>("ProbeCurrentApplication");
    installApplication = Symbol<int (*)(void*)>("ProbeInstallApplication");
    createTree = Symbol<void* (*)(const char*)>("ProbeCreateTree");
    countNodes = Symbol<int (*)(const void*)>("ProbeCountNodes");
    firstNode = Symbol<void* (*)(const void*)>("ProbeFirstNode");
    nodeTextLength = Symbol<int (*)(const void*)>("ProbeNodeTextLength");
  }
  void TearDown() override {
    if (finalize != nullptr) finalize();
    FinalizeLayer();
  }

  template <class F>
  F Symbol(const char* name) {
    auto function = reinterpret_cast<F>(module_->Find(name));
    EXPECT_NE(function, nullptr) << name;
    return function;
  }

  std::optional<host::SharedLibrary> module_;
  void (*initialize)() = nullptr;
  void (*finalize)() = nullptr;
  void* (*currentApplication)() = nullptr;
  int (*installApplication)(void*) = nullptr;
  void* (*createTree)(const char*) = nullptr;
  int (*countNodes)(const void*) = nullptr;
  void* (*firstNode)(const void*) = nullptr;
  int (*nodeTextLength)(const void*) = nullptr;
};

TEST_F(CrossModule, EachModuleHasItsOwnCurrentObjects) {
  InitializeLayer();
  EXPECT_EQ(currentApplication(), nullptr);  // the module's copy is untouched
  initialize();
  void* moduleApplication = currentApplication();
  ASSERT_NE(moduleApplication, nullptr);
  EXPECT_NE(moduleApplication, Application());
  EXPECT_NE(LiveAs<TApplication>(moduleApplication), nullptr);  // a live application to this module too
}

TEST_F(CrossModule, ComponentsCrossModulesAndAreCheckedByClass) {
  InitializeLayer();
  initialize();
  void* moduleApplication = currentApplication();

  // The module serves this program: it installs our application and creates
  // a tree that our application owns.
  ASSERT_EQ(installApplication(Application()), 0);
  void* created = createTree("TvCommon");
  ASSERT_NE(created, nullptr);
  TTreeView* tree = LiveAs<TTreeView>(created);
  ASSERT_NE(tree, nullptr);
  EXPECT_NE(LiveAs<TRzTreeView>(created), nullptr);
  EXPECT_EQ(Application()->FindComponent("tvcommon"), tree);
  tree->Items().Add(nullptr, "added here");
  EXPECT_EQ(countNodes(tree), 3);

  // Pointers that are not what they claim are refused on both sides.
  int stranger = 0;
  EXPECT_EQ(countNodes(&stranger), -1);
  EXPECT_EQ(countNodes(Application()), -1);
  EXPECT_EQ(installApplication(tree), -1);

  // The module's finalisation destroys its own application only.
  finalize();
  EXPECT_FALSE(TComponent::IsLive(moduleApplication));
  EXPECT_TRUE(TComponent::IsLive(tree));
  EXPECT_EQ(currentApplication(), Application());

  // Our application destroys the tree the module created.
  FinalizeLayer();
  EXPECT_FALSE(TComponent::IsLive(created));
  EXPECT_EQ(countNodes(created), -1);
}

// Nodes cross modules like components: each module checks a node pointer
// through the shared registry, whichever module's code created the node.
TEST_F(CrossModule, TreeNodesCrossModulesAndAreCheckedByClass) {
  InitializeLayer();
  initialize();
  ASSERT_EQ(installApplication(Application()), 0);
  void* created = createTree("TvNodes");
  TTreeView* tree = LiveAs<TTreeView>(created);
  ASSERT_NE(tree, nullptr);

  // A node the module created, checked here; a node created here, checked there.
  void* moduleNode = firstNode(tree);
  ASSERT_NE(moduleNode, nullptr);
  EXPECT_EQ(LiveAs<TTreeNode>(moduleNode), tree->Items().GetFirstNode());
  TTreeNode* ours = tree->Items().Add(nullptr, "ours");
  EXPECT_EQ(nodeTextLength(ours), 4);
  // Neither a component nor an unknown address passes for a node.
  int stranger = 0;
  EXPECT_EQ(nodeTextLength(tree), -1);
  EXPECT_EQ(nodeTextLength(&stranger), -1);
  EXPECT_EQ(nodeTextLength(nullptr), -1);

  tree->Items().Clear();
  EXPECT_EQ(nodeTextLength(moduleNode), -1);
  EXPECT_EQ(nodeTextLength(ours), -1);
}

}  // namespace
}  // namespace gui
