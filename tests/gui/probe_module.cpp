// A module with its own copy of the component layer, standing for a plug-in
// library: it has its own current objects and creates components that another
// module owns and uses.
#include "abi/export.h"
#include "gui/application.h"
#include "gui/forms.h"
#include "gui/tree_view.h"

#define PROBE_API extern "C" PV_DLL_EXPORT

PROBE_API void ProbeInitialize() { gui::InitializeLayer(); }
PROBE_API void ProbeFinalize() { gui::FinalizeLayer(); }
PROBE_API void* ProbeCurrentApplication() { return gui::Application(); }

// Installs an application object handed over from outside, after checking it.
PROBE_API int ProbeInstallApplication(void* application) {
  gui::TApplication* checked = gui::LiveAs<gui::TApplication>(application);
  if (checked == nullptr) return -1;
  gui::SetApplication(checked);
  return 0;
}

// Creates a tree view owned by the current application, with two nodes.
PROBE_API void* ProbeCreateTree(const char* name) {
  gui::TApplication* application = gui::Application();
  if (application == nullptr) return nullptr;
  auto* tree = new gui::TRzTreeView(application);
  tree->SetName(name);
  tree->Items().AddChild(tree->Items().Add(nullptr, "root"), "child");
  return tree;
}

// Counts the nodes of a tree view handed over from outside, or -1.
PROBE_API int ProbeCountNodes(const void* tree) {
  const gui::TTreeView* checked = gui::LiveAs<gui::TTreeView>(tree);
  return checked == nullptr ? -1 : checked->Items().Count();
}

// Creates a form owned by the current application with a tree view in it, and
// answers the tree.
PROBE_API void* ProbeCreateFormWithTree(const char* name) {
  gui::TApplication* application = gui::Application();
  if (application == nullptr) return nullptr;
  auto* form = new gui::TForm(application);
  auto* tree = new gui::TRzTreeView(form);
  tree->SetName(name);
  tree->Items().AddChild(tree->Items().Add(nullptr, "root"), "child");
  tree->SetParent(form);
  return tree;
}

// Adds a top-level node to a tree view handed over from outside; -1 for a
// pointer that is no live tree view.
PROBE_API int ProbeAddNode(void* tree, const char* text) {
  gui::TTreeView* checked = gui::LiveAs<gui::TTreeView>(tree);
  if (checked == nullptr) return -1;
  checked->Items().Add(nullptr, text);
  return 0;
}

// The first node of a tree handed over from outside, or null.
PROBE_API void* ProbeFirstNode(const void* tree) {
  gui::TTreeView* checked = gui::LiveAs<gui::TTreeView>(tree);
  return checked == nullptr ? nullptr : checked->Items().GetFirstNode();
}

// The caption length of a node handed over from outside, or -1 when the
// pointer is no live node.
PROBE_API int ProbeNodeTextLength(const void* node) {
  const gui::TTreeNode* checked = gui::LiveAs<gui::TTreeNode>(node);
  return checked == nullptr ? -1 : static_cast<int>(checked->Text().size());
}
