#include "boundary/startup.h"

#include "abi/cvsharemem.h"
#include "boundary/host_environment.h"
#include "frames/untPVBaseFrame.h"
#include "gui/application.h"
#include "support/catch_all.h"

namespace pavline {
namespace {

// The loader's notification hook: the routine that hears of later process and
// thread events.  Registered once the library's parts are up.
using TLoaderNotifyProc = void (*)(int reason);
TLoaderNotifyProc g_loaderNotifyProc = nullptr;

// Frames and the manager that the host still holds run on this library's
// code, which is about to go: they go first, their trees' node records back
// to the shared heap, and the host's panels (and their windows) lose them
// as if the host had destroyed them.
void TakeBackLentComponents() noexcept {
  for (gui::TComponent* component : gui::ComponentsLentOut()) {
    if (!gui::TComponent::IsLive(component)) continue;  // went with one before it
    // Unloading goes on: nothing here may stop it.
    support::CatchAll(
        [component] {
          if (auto* frame = dynamic_cast<TPVBaseFrame*>(component)) ClearNodes(*frame);
          delete component;
        },
        [](std::string_view) {});
  }
}

}  // namespace

void AttachLibrary(const THostPlatform& platform) {
  // Records and strings go to the host runtime's heap; touching it here makes
  // sure it is in place before any part of the library allocates from it.
  CVShareLiveBlocks();
  CVJournalAppend("pavline:load-heap");
  gui::InitializeLayer();
  CVJournalAppend("pavline:load-gui");
  HostInterfaceInitialize(platform);
  g_loaderNotifyProc = &LibraryEnvProc;
  // The attach notification is already under way, so the routine hears it now.
  LibraryEnvProc(kProcessAttach);
}

void NotifyLibrary(int reason) noexcept {
  if (g_loaderNotifyProc != nullptr) g_loaderNotifyProc(reason);
}

void DetachLibrary() noexcept {
  NotifyLibrary(kProcessDetach);
  g_loaderNotifyProc = nullptr;
  TakeBackLentComponents();
  HostInterfaceUninitialize();
  gui::FinalizeLayer();
  CVJournalAppend("pavline:unload-gui");
  CVJournalAppend("pavline:unload-heap");
}

}  // namespace pavline
