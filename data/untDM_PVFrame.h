// The data module: the library's single holder of the host's database connection.
#pragma once

#include "abi/connection.h"
#include "gui/component.h"

// Exported by the host's connection library (libZIVIVodOVU.so): the host's
// connection as an IDBConnection*, or null when the host has none.
extern "C" void* GetBaseDBConnection();

namespace pavline {

// Holds no components of its own.  The connection it keeps belongs to the
// host: the module never opens, closes or frees it.
class TDM_PVFrame : public gui::TComponent {
 public:
  // Runs DataModuleCreate once construction is complete.
  explicit TDM_PVFrame(gui::TComponent* owner);
  ~TDM_PVFrame() override;

  // Null when the host gave no connection; every statement on it then fails.
  IDBConnection* BaseConnection() const { return baseConnection_; }

  // The creation handler: fetches the host's connection.  The sender is unused.
  void DataModuleCreate(gui::TObject* sender);

 private:
  IDBConnection* baseConnection_ = nullptr;
};

// The library-wide reference to the data module, set by the frame tree manager
// and read by every tree frame.  Null while no data module exists.
TDM_PVFrame* DM_PVFrame();
void SetDM_PVFrame(TDM_PVFrame* dataModule);

}  // namespace pavline
