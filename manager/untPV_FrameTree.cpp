#include "manager/untPV_FrameTree.h"

#include <string>

#include "hostcall/diagnostics.h"
#include "hostcall/host_interface.h"
#include "data/sqltext.h"
#include "data/untDM_PVFrame.h"
#include "frames/untPVFrame_AuditFunc.h"
#include "gui/application.h"
#include "manager/created_frame.h"
#include "manager/tree_kinds.h"

namespace pavline {
namespace {

constexpr const char* kDataModuleName = "DM_PVFrame";

std::string FrameName(std::string_view prefix, std::string_view formID) {
  return std::string(prefix) + std::string(formID);
}

// A control as a notice names it: "panel \"pnlQuery\"", or by address when it has no name.
std::string ControlText(const gui::TControl* control) {
  if (control == nullptr) return "no control";
  return control->Name().empty() ? "the unnamed control " + PointerText(control) : "panel " + Quoted(control->Name());
}

}  // namespace

TFrameTreeManage::TFrameTreeManage(gui::TComponent* owner) : gui::TComponent(owner) {
  auto* dataModule = new TDM_PVFrame(this);
  SetDM_PVFrame(dataModule);
  dataModule->SetName(kDataModuleName);
  query_ = new TADOQuery(this);
  query_->SetConnection(dataModule->BaseConnection());
}

TFrameTreeManage::~TFrameTreeManage() {
  Destroying();
  delete query_;
  TDM_PVFrame* dataModule = DM_PVFrame();
  if (dataModule != nullptr && dataModule->Owner() == this) {
    SetDM_PVFrame(nullptr);
    delete dataModule;
  }
}

support::TError TFrameTreeManage::LoadFrame(const TCVFrameParam& block, const TFormID& formID) {
  TCVFrameInfo info = TCVFrameInfo::CopyOf(block);
  // A frame this call creates goes again if the open fails or raises; one
  // that existed before stays, as it was.
  TCreatedFrame created;
  if (support::TError error = CreateTreeFrame(info, formID, created)) return error;
  gui::TTreeView* tree = gui::LiveAs<gui::TTreeView>(info.Object);
  if (tree == nullptr) return support::TError("slot 5 holds no tree view to fill");
  // The module's fill may destroy the panel, and the tree with it: the open
  // then fails as for a tree that is not there.
  const gui::TTreeNodes::TWatch filled(tree->Items(), nullptr);
  if (support::TError error = BindTreeApp(info, formID)) return error;
  if (!filled.TreeAlive()) return support::TError("the module's fill destroyed the tree");
  PrepareAuditFuncTree(info, formID);
  if (support::TError error = RestoreTreeState(formID, *tree)) return error;
  created.Keep();
  return support::TError::Success();
}

support::TError TFrameTreeManage::CreateTreeFrame(TCVFrameInfo& info, const TFormID& formID, TCreatedFrame& created) {
  const TTreeKind* kind = FindTreeKind(SlotAsInt32(info.Value));
  if (kind == nullptr) {
    // Another kind has no frame of its own: the host's control in slot 5 is
    // used as the tree, which only a live tree view may be.
    if (gui::LiveAs<gui::TTreeView>(info.Object) != nullptr) return support::TError::Success();
    return support::TError("kind " + std::to_string(SlotAsInt32(info.Value)) +
                  " is none of 110, 120 and 130, and slot 5 holds no tree view to fill instead");
  }
  auto* panel = gui::LiveAs<gui::TWinControl>(info.Object);
  if (panel == nullptr) return support::TError("slot 5 holds no windowed control to place the tree in");

  gui::TApplication* application = gui::Application();
  const std::string name = FrameName(kind->NamePrefix, formID.Text());
  gui::TComponent* existing = application->FindComponent(name);
  TPVBaseFrame* frame = nullptr;
  if (existing == nullptr) {
    frame = kind->CreateFrame(application);
    created.Watch(frame);
    frame->SetParent(panel);
    frame->SetName(name);  // raises for a name that is not an identifier
    frame->SetFormID(formID.Text());
  } else {
    frame = dynamic_cast<TPVBaseFrame*>(existing);
    if (frame == nullptr)  // a component of the host's own under that name
      return support::TError("the application's component " + Quoted(name) + " is no tree frame");
    // The form's tree is reused where it stands, as the contract has it; a host
    // that meant the new panel would otherwise see it stay empty and wonder.
    if (frame->Parent() != panel)
      Notice([&] {
        return "the tree of form " + formID.Text() + " (" + Quoted(name) + ") already stands in " +
               ControlText(frame->Parent()) + ", so it is opened there again and " + ControlText(panel) +
               " gets no tree";
      });
  }
  info.Object = &frame->TvCommon();
  return support::TError::Success();
}

support::TError TFrameTreeManage::BindTreeApp(TCVFrameInfo& info, const TFormID& formID) {
  auto* tree = gui::LiveAs<gui::TTreeView>(info.Object);
  if (tree == nullptr) return support::TError("slot 5 holds no tree view to fill");
  query_->OpenSQL(BindingQuerySQL(formID));
  if (query_->IsEmpty())
    return support::TError("no binding row for form " + formID.Text() +
                  " (CV_PVUniformIntf with its function in CV_PVFuncList)");
  const std::string appID = query_->FieldByName("fcAppID").AsString();
  const std::int32_t param = query_->FieldByName("fcParam").AsInteger();

  const THostObjects current{const_cast<gui::TClassDescriptor*>(gui::HintWindowClass()), gui::Application(),
                             gui::Screen()};
  const TCVFrameParam record = MakeFrameParam(current, appID.c_str(), param, tree, nullptr);
  // Stored before the call, so expansions during the fill already find the module.
  tree->SetHint(appID);
  return CallAppFuncProc(record, kModuleProcName);
}

void TFrameTreeManage::PrepareAuditFuncTree(TCVFrameInfo& info, const TFormID& formID) {
  if (SlotAsInt32(info.Value) != kAuditFuncTreeKind) return;
  const TTreeKind* kind = FindTreeKind(kAuditFuncTreeKind);
  auto* frame = dynamic_cast<TPVBaseFrame*>(gui::Application()->FindComponent(FrameName(kind->NamePrefix, formID.Text())));
  auto* tree = gui::LiveAs<gui::TTreeView>(info.Object);
  AddAuditFuncBranch(frame, tree, kAuditFuncTypeCode);
  RemoveStepNodes(tree);
}

}  // namespace pavline
