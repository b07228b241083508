#include "tests/exports/exports_fixture.h"

#include "abi/cvsharemem.h"

namespace pvtest {
namespace {

pavline::TPVTreeDataInfo* NewRecord(const std::string& item, const std::string& type, int param, int execNo) {
  pavline::TPVTreeDataInfo* record = pavline::AllocateTreeDataInfo();
  pavline::SharedStringAssign(record->ItemID, item);
  pavline::SharedStringAssign(record->TypeID, type);
  record->Param = param;
  record->ExecNo = execNo;
  return record;
}

gui::TTreeNode* AddNode(gui::TTreeView& tree, gui::TTreeNode* parent, const std::string& caption,
                        const std::string& type, int param = 0, int execNo = 0) {
  gui::TTreeNode* node = tree.Items().AddChild(parent, caption);
  node->SetData(NewRecord(caption, type, param, execNo));
  return node;
}


}  // namespace


std::int32_t Call(pavline::TCVFuncProc entry, const pavline::TCVFrameParam& block) {
  return entry(block.HintWinClass, block.Application, block.Screen, block.AppID, block.Value, block.Object,
               block.Text);
}

void ExportsTest::SetUp() {
  db_ = std::make_unique<TestDatabase>(Engine::SQLite);
  heapBlocksAtStart_ = CVShareLiveBlocks();
  host_ = std::make_unique<TestHost>();
  library_ = std::make_unique<LoadedLibrary>(PAVLINE_LIBRARY_PATH);
  exports_ = {library_->Symbol<pavline::TCVFuncProc>("LoadPavline"),
              library_->Symbol<pavline::TCVFuncProc>("SavePavline"),
              library_->Symbol<pavline::TCVFuncProc>("ExpandPavlineTree"),
              library_->Symbol<pavline::TCVFuncProc>("GetPavlineTreeLevel"),
              library_->Symbol<pavline::TCVFuncProc>("ClearPavlineTreeNode")};
  form_ = new gui::TForm(&host_->Application());
  panel_ = NewPanel("TreePanel");
  module_.Reset();
}

void ExportsTest::TearDown() {
  module_.Reset();
  // Trees still holding records are cleared the way a host does it, then the
  // host's objects go before the library whose code the frames run on.
  if (library_ && form_ != nullptr)
    for (int index = 0; index < form_->ControlCount(); ++index) Clear(form_->Controls(index));
  host_.reset();
  library_.reset();
  db_.reset();
}

std::int32_t ExportsTest::Load(int kind, const char* formID, void* panel) {
  return Call(exports_.LoadPavline, host_->Block(kind, panel, formID));
}
std::int32_t ExportsTest::Save(const char* formID, void* panel) {
  return Call(exports_.SavePavline, host_->Block(0, panel, formID));
}
std::int32_t ExportsTest::Expand(const char* level, void* control) {
  return Call(exports_.ExpandPavlineTree, host_->Block(0, control, level));
}
std::int32_t ExportsTest::Level(void* control) {
  return Call(exports_.GetPavlineTreeLevel, host_->Block(0, control, nullptr));
}
std::int32_t ExportsTest::Clear(void* control) {
  return Call(exports_.ClearPavlineTreeNode, host_->Block(0, control, nullptr));
}

gui::TPanel* ExportsTest::NewPanel(const std::string& name) {
  auto* panel = new gui::TPanel(form_);
  panel->SetParent(form_);
  panel->SetName(name);
  panel->SetBounds(0, 0, 300, 500);
  return panel;
}

gui::TTreeView* ExportsTest::TreeIn(gui::TWinControl* panel) const {
  if (panel->ControlCount() == 0) return nullptr;
  auto* frame = dynamic_cast<gui::TWinControl*>(panel->Controls(0));
  for (int index = 0; frame != nullptr && index < frame->ControlCount(); ++index)
    if (auto* tree = dynamic_cast<gui::TTreeView*>(frame->Controls(index))) return tree;
  return nullptr;
}

gui::TComponent* ExportsTest::Manager() const { return host_->Application().FindComponent("FrameTreeManage"); }

void ExportsTest::ConfigureDemoTree() {
  db_->Exec("insert into CV_PVFuncList (fcID, fcType, fcName, fcAppID, fcParam) values ('F_TREE', 'TREE', 't', 'REC', 110)");
  db_->Exec("insert into CV_PVFuncList (fcID, fcType, fcName, fcAppID, fcParam) values ('F_OPEN', 'X', 'open', 'REC', 501)");
  db_->Exec("insert into CV_PVFuncList (fcID, fcType, fcName, fcAppID, fcParam) values ('F_RUN', 'X', 'run', 'REC', 502)");
  db_->Exec("insert into CV_PVUniformIntf (pvuiAppfcID, frmID) values ('F_TREE', 12)");
  db_->Exec("insert into CV_PVFuncAssToType (fcID, ntiTypeID, mmCaption, mmIndex, mmvisible, mmImageIndex, IsExecute) "
            "values ('F_OPEN', 'T_GROUP', 'Open', 1, -1, 2, 0), ('F_OPEN', 'T_GROUP', '-', 2, -1, 0, 0), "
            "('F_RUN', 'T_GROUP', 'Run', 3, -1, 4, -1)");
  module_.onCall = [](const RecordedCall& call) {
    if (call.textIsNull) {
      auto* tree = gui::LiveAs<gui::TTreeView>(call.object);
      gui::TTreeNode* a = AddNode(*tree, nullptr, "A", "T_GROUP", 1, -7);
      AddNode(*tree, a, "A1", "T_LEAF");
      gui::TTreeNode* a2 = AddNode(*tree, a, "A2", "T_LEAF");
      AddNode(*tree, a2, "A2x", "T_LEAF");
      gui::TTreeNode* b = AddNode(*tree, nullptr, "B", "T_GROUP", 2);
      tree->Items().AddChild(b, "");  // placeholder: filled on first expansion
    } else if (call.text == "1") {
      auto* node = static_cast<gui::TTreeNode*>(call.object);
      node->getFirstChild()->Delete();
      AddNode(*node->TreeView(), node, "B1", "T_LEAF");
      AddNode(*node->TreeView(), node, "B2", "T_LEAF");
    }
  };
}

}  // namespace pvtest
