// A host that loads libPavline.so, opens one form's query tree of a fixed size
// filled by the recording module, changes it and saves it through the exports:
// one of the hosts that share a database in the reliability tests, in the test
// process or in a process of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "abi/records.h"
#include "gui/forms.h"
#include "tests/support/test_host.h"

namespace pvtest {

class SavingHost {
 public:
  // Every tree this host opens has `roots` root nodes with `childrenPerRoot`
  // children each.  The host's connection must be configured already.
  SavingHost(int roots, int childrenPerRoot);
  // Clears the tree (its records go back to the shared heap) before the host's
  // objects and the library go.
  ~SavingHost();
  SavingHost(const SavingHost&) = delete;
  SavingHost& operator=(const SavingHost&) = delete;

  int NodeCount() const { return roots_ * (1 + childrenPerRoot_); }

  // What the exports answer.
  std::int32_t Open(const std::string& formID);
  std::int32_t Save(const std::string& formID);
  std::int32_t Clear();

  // Expands or collapses a root node and selects it, so that consecutive saves
  // write different states.
  void ToggleRoot(int root);

 private:
  std::int32_t Call(const char* exportName, std::int32_t kind, const std::string& text);

  int roots_;
  int childrenPerRoot_;
  // The host's objects (and with them the library's manager and frames) go
  // before the library whose code they run.
  std::unique_ptr<TestHost> host_;
  std::unique_ptr<LoadedLibrary> library_;
  gui::TForm* form_ = nullptr;    // owned by the host's application object
  gui::TPanel* panel_ = nullptr;  // owned by the form
};

// The database rows that bind `formID` to the recording module's tree.
std::string BindingStatements(int formID);

}  // namespace pvtest
