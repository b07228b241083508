#include "tests/manager/manager_fixture.h"

#include "kit/node_record.h"
#include "abi/records.h"
#include "gui/application.h"

namespace pvtest {
namespace {

const NodePlan* FindLazy(const std::vector<NodePlan>& plan, const std::string& caption) {
  for (const NodePlan& node : plan) {
    if (node.caption == caption) return &node;
    if (const NodePlan* found = FindLazy(node.children, caption)) return found;
  }
  return nullptr;
}


}  // namespace

void AddTree(gui::TTreeView& tree, gui::TTreeNode* parent, const std::vector<NodePlan>& plan) {
  for (const NodePlan& node : plan) {
    gui::TTreeNode* added = tree.Items().AddChild(parent, node.caption);
    pavline::TPVTreeDataInfo* record = pavline::AllocateTreeDataInfo();
    pavline::SharedStringAssign(record->ItemID, node.caption);
    pavline::SharedStringAssign(record->TypeID, node.typeID.empty() ? "T_NODE" : node.typeID);
    added->SetData(record);
    if (node.lazy)
      tree.Items().AddChild(added, "");
    else
      AddTree(tree, added, node.children);
    if (node.expanded) added->SetExpanded(true);
  }
}

gui::TTreeNode* NodeAt(gui::TTreeView& tree, const std::vector<std::string>& path) {
  gui::TTreeNode* node = tree.Items().GetFirstNode();
  gui::TTreeNode* found = nullptr;
  for (const std::string& caption : path) {
    while (node != nullptr && node->Text() != caption) node = node->getNextSibling();
    if (node == nullptr) return nullptr;
    found = node;
    node = node->getFirstChild();
  }
  return found;
}


void ReleaseTree(gui::TTreeView& tree) {
  pavline::ReleaseTreeRecords(tree);
  tree.Items().Clear();
}


void ManagerTest::SetUp() {
  EngineTest::SetUp();
  if (IsSkipped()) return;
  pavline::InstallHostObjects(host_.Block());
  module_.Reset();
  manager_ = new pavline::TFrameTreeManage(&host_.Application());
  manager_->SetName("FrameTreeManage");
  form_ = new gui::TForm(&host_.Application());
  panel_ = NewPanel("Panel1");
  module_.onCall = [this](const RecordedCall& call) {
    if (call.textIsNull) {
      if (auto* tree = gui::LiveAs<gui::TTreeView>(call.object)) AddTree(*tree, nullptr, fill_);
    } else if (call.text == "1") {
      auto* node = static_cast<gui::TTreeNode*>(call.object);
      const NodePlan* lazy = FindLazy(fill_, node->Text());
      node->getFirstChild()->Delete();  // the placeholder
      if (lazy != nullptr) AddTree(*node->TreeView(), node, lazy->children);
    }
  };
}

void ManagerTest::TearDown() {
  if (manager_ == nullptr) return;
  module_.Reset();
  gui::TApplication& application = host_.Application();
  for (int index = 0; index < application.ComponentCount(); ++index)
    if (auto* frame = dynamic_cast<pavline::TPVBaseFrame*>(application.Components(index)))
      ReleaseTree(frame->TvCommon());
  delete manager_;
  EngineTest::TearDown();
}

void ManagerTest::BindForm(int formID, const std::string& appID, int param, const std::string& fcID) {
  Database().Exec("insert into CV_PVFuncList (fcID, fcType, fcName, fcIndex, fcImageIndex, fcValidated, fcAppID, fcParam) "
            "values ('" + fcID + "', 'TREE', 'tree', 1, 0, 0, '" + appID + "', " + std::to_string(param) + ")");
  Database().Exec("insert into CV_PVUniformIntf (pvuiAppfcID, frmID) values ('" + fcID + "', " + std::to_string(formID) +
            ")");
}

void ManagerTest::ModuleFills(std::vector<NodePlan> plan) { fill_ = std::move(plan); }

pavline::TCVFrameParam ManagerTest::OpenBlock(int kind, const char* formID, gui::TWinControl* panel) const {
  return host_.Block(kind, panel != nullptr ? panel : panel_, formID);
}

bool ManagerTest::Open(int kind, const char* formID, gui::TWinControl* panel) {
  return manager_->LoadFrame(OpenBlock(kind, formID, panel));
}

bool ManagerTest::Save(const char* formID, gui::TWinControl* panel) {
  return manager_->SaveTreeState(host_.Block(0, panel != nullptr ? panel : panel_, formID));
}

pavline::TPVBaseFrame* ManagerTest::Frame(const std::string& name) const {
  return dynamic_cast<pavline::TPVBaseFrame*>(host_.Application().FindComponent(name));
}

gui::TPanel* ManagerTest::NewPanel(const std::string& name) {
  auto* panel = new gui::TPanel(form_);
  panel->SetParent(form_);
  panel->SetName(name);
  return panel;
}

}  // namespace pvtest
