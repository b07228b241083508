// The layer linked twice into one process: this test program and a module
// loaded with dlopen each have their own copy and their own current objects,
// while components cross between them as pointers, checked through the shared
// registry.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>

#include "gui/application.h"
#include "gui/tree_view.h"

namespace gui {
namespace {

struct ModuleCloser {
  void operator()(void* handle) const { dlclose(handle); }
};

class CrossModule : public ::testing::Test {
 protected:
  void SetUp() override {
    module_.reset(dlopen(GUI_PROBE_MODULE, RTLD_NOW | RTLD_LOCAL));
    ASSERT_NE(module_, nullptr) << dlerror();
    initialize = Symbol<void (*)()>("ProbeInitialize");
    finalize = Symbol<void (*)()>("ProbeFinalize");
    currentApplication = Symbol<void* (*)()>("ProbeCurrentApplication");
    installApplication = Symbol<int (*)(void*)>("ProbeInstallApplication");
    createTree = Symbol<void* (*)(const char*)>("ProbeCreateTree");
    countNodes = Symbol<int (*)(const void*)>("ProbeCountNodes");
  }
  void TearDown() override {
    if (finalize != nullptr) finalize();
    FinalizeLayer();
  }

  template <class F>
  F Symbol(const char* name) {
    auto function = reinterpret_cast<F>(dlsym(module_.get(), name));
    EXPECT_NE(function, nullptr) << name;
    return function;
  }

  std::unique_ptr<void, ModuleCloser> module_;
  void (*initialize)() = nullptr;
  void (*finalize)() = nullptr;
  void* (*currentApplication)() = nullptr;
  int (*installApplication)(void*) = nullptr;
  void* (*createTree)(const char*) = nullptr;
  int (*countNodes)(const void*) = nullptr;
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

}  // namespace
}  // namespace gui
