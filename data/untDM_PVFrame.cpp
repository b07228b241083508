#include "data/untDM_PVFrame.h"

namespace pavline {
namespace {

TDM_PVFrame* dataModuleInstance = nullptr;

}  // namespace

TDM_PVFrame::TDM_PVFrame(gui::TComponent* owner) : gui::TComponent(owner) { DataModuleCreate(this); }

TDM_PVFrame::~TDM_PVFrame() {
  Destroying();
  // The library-wide reference never outlives the module it names.
  if (dataModuleInstance == this) dataModuleInstance = nullptr;
}

void TDM_PVFrame::DataModuleCreate(gui::TObject* /*sender*/) {
  baseConnection_ = static_cast<IDBConnection*>(GetBaseDBConnection());
}

TDM_PVFrame* DM_PVFrame() { return dataModuleInstance; }

void SetDM_PVFrame(TDM_PVFrame* dataModule) { dataModuleInstance = dataModule; }

}  // namespace pavline
