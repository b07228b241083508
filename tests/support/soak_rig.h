// A host session that goes through the whole life of a tree again and again
// through the five exports, for the soak program in bench/ and its short
// version among the tests: open a form's tree, expand a node the module fills
// lazily, pick a context-menu entry, save, clear and destroy the panel.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "abi/records.h"
#include "gui/forms.h"
#include "gui/tree_view.h"
#include "tests/support/module_fill.h"
#include "tests/support/recording_module.h"
#include "tests/support/test_database.h"
#include "tests/support/test_host.h"

namespace pvtest {

// What a cycle must give back: the shared heap's live blocks and bytes, and
// the registry's live components.
struct SoakCounters {
  std::size_t heapBlocks = 0;
  std::size_t heapBytes = 0;
  std::size_t liveObjects = 0;

  bool operator==(const SoakCounters&) const = default;
};

class SoakRig {
 public:
  // A fresh database of the engine with form 12 bound to the recording module,
  // a host with one form, and libPavline.so loaded.  The library's manager is
  // created here, so the counters taken after construction are the start.
  explicit SoakRig(Engine engine);
  ~SoakRig();
  SoakRig(const SoakRig&) = delete;
  SoakRig& operator=(const SoakRig&) = delete;

  // One cycle; throws std::runtime_error naming the step that answered
  // otherwise than a host expects.
  void RunCycle();
  int Cycles() const { return cycles_; }

  static SoakCounters Counters();

 private:
  std::int32_t Call(const char* exportName, pavline::TSlotInt value, void* object, const char* text) const;
  gui::TTreeView& TreeIn(gui::TWinControl& panel) const;

  TestDatabase database_;
  std::unique_ptr<TestHost> host_;
  std::unique_ptr<LoadedLibrary> library_;
  RecordingModuleState& module_;
  std::vector<NodePlan> plan_;  // what the module puts into the tree
  gui::TForm* form_ = nullptr;  // owned by the host's application object
  int cycles_ = 0;
};

// The process's resident memory in bytes; throws when the system does not tell.
std::size_t ResidentBytes();

}  // namespace pvtest
