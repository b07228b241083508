/*
 * Drives the library's exports for one panel on a form, with a tree of fixed size filled by the
 * recording module. The constructor builds the form and panel and installs a module handler that
 * fills any live tree view the library passes with a null text. Open, Save and Clear each go
 * through Call, which resolves the export by name and passes the host's frame block for the panel.
 * ToggleRoot finds the tree inside the panel's first control and flips one root, so that the next
 * save writes a different state.
 */
#include "tests/reliability/saving_host.h"

#include <stdexcept>

#include "gui/tree_view.h"
#include "kit/node_record.h"

namespace pvtest {
namespace {

// Only the panel's first control is searched, as the frame holding the tree. The result is null
// when the panel is empty, when that control is not a windowed control, or when it holds no tree
// view.
gui::TTreeView* TreeIn(gui::TWinControl& panel) {
  if (panel.ControlCount() == 0) return nullptr;
  auto* frame = dynamic_cast<gui::TWinControl*>(panel.Controls(0));
  for (int index = 0; frame != nullptr && index < frame->ControlCount(); ++index)
    if (auto* tree = dynamic_cast<gui::TTreeView*>(frame->Controls(index))) return tree;
  return nullptr;
}

// The record stays owned by `record` until AddChildObject has returned the node; only then does
// release() hand it over.
gui::TTreeNode* AddNode(gui::TTreeView& tree, gui::TTreeNode* parent, const std::string& caption) {
  pavline::TTreeDataInfoPtr record(pavline::AllocateTreeDataInfo());
  pavline::SharedStringAssign(record->TypeID, "T_NODE");
  gui::TTreeNode* node = tree.Items().AddChildObject(parent, caption, record.get());
  record.release();  // the node holds it; clearing the tree releases it
  return node;
}

}  // namespace

// Binds F_TREE (kind TREE, module REC, param 110) to the form. The form ID goes in as an unquoted
// number.
std::string BindingStatements(int formID) {
  return "insert into CV_PVFuncList (fcID, fcType, fcName, fcAppID, fcParam) values ('F_TREE', 'TREE', 'tree', "
         "'REC', 110);\n"
         "insert into CV_PVUniformIntf (pvuiAppfcID, frmID) values ('F_TREE', " +
         std::to_string(formID) + ");\n";
}

SavingHost::SavingHost(int roots, int childrenPerRoot)
    : roots_(roots),
      childrenPerRoot_(childrenPerRoot),
      host_(std::make_unique<TestHost>()),
      library_(std::make_unique<LoadedLibrary>(PAVLINE_LIBRARY_PATH)) {
  form_ = new gui::TForm(&host_->Application());
  panel_ = new gui::TPanel(form_);
  panel_->SetParent(form_);
  panel_->SetName("SavedTree");
  RecordingModuleState& module = RecordingModule();
  module.Reset();
  // Roots 2 and children 3 give R0 with C0 C1 C2 and R1 with C0 C1 C2, which is 8 nodes and
  // matches NodeCount. Calls with non-null text, or on anything other than a live tree view, add
  // nothing.
  module.onCall = [roots, childrenPerRoot](const RecordedCall& call) {
    auto* tree = gui::LiveAs<gui::TTreeView>(call.object);
    if (!call.textIsNull || tree == nullptr) return;
    for (int root = 0; root < roots; ++root) {
      gui::TTreeNode* parent = AddNode(*tree, nullptr, "R" + std::to_string(root));
      for (int child = 0; child < childrenPerRoot; ++child) AddNode(*tree, parent, "C" + std::to_string(child));
    }
  };
}

SavingHost::~SavingHost() {
  // Clear runs while the library and host still exist, so the tree's records can be released
  // through the library's export.
  Clear();
  RecordingModule().Reset();
  host_.reset();
  library_.reset();
}

// The export is looked up by name on every call, and the block always refers to panel_.
std::int32_t SavingHost::Call(const char* exportName, std::int32_t kind, const std::string& text) {
  const auto entry = library_->Symbol<pavline::TCVFuncProc>(exportName);
  const pavline::TCVFrameParam block = host_->Block(kind, panel_, text.c_str());
  return entry(block.HintWinClass, block.Application, block.Screen, block.AppID, block.Value, block.Object,
               block.Text);
}

// Kind 110 asks for the query tree; the form ID goes in as the text.
std::int32_t SavingHost::Open(const std::string& formID) { return Call("LoadPavline", 110, formID); }

std::int32_t SavingHost::Save(const std::string& formID) { return Call("SavePavline", 0, formID); }

std::int32_t SavingHost::Clear() { return Call("ClearPavlineTreeNode", 0, ""); }

// From the first root, getNextSibling is followed `root` times: root 2 is the third root.
void SavingHost::ToggleRoot(int root) {
  gui::TTreeView* tree = TreeIn(*panel_);
  if (tree == nullptr) throw std::logic_error("no tree is open");
  gui::TTreeNode* node = tree->Items().GetFirstNode();
  for (int index = 0; node != nullptr && index < root; ++index) node = node->getNextSibling();
  // This is reached when the tree has fewer than root + 1 roots.
  if (node == nullptr) throw std::out_of_range("no such root");
  node->SetExpanded(!node->Expanded());
  node->SetSelected(true);
}

}  // namespace pvtest
