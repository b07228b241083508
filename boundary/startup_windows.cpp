// The library's loader entry on Windows.  The loader's notifications drive
// start-up and shutdown; CVGetAppInterface is found in the host executable
// (importing it at link time would tie the library to one executable's file
// name), and a process without it cannot load the library.
#include <windows.h>
#include <ole2.h>

#include "abi/cvsharemem.h"
#include "boundary/host_environment.h"
#include "boundary/startup.h"
#include "support/catch_all.h"

namespace pavline {
namespace {

void InitializeOle() {
  // The runtime records the call too, so a host sees the start-up's order.
  OleInitialize(nullptr);
  CVHostInterfaceInitialize();
}

void UninitializeOle() {
  OleUninitialize();
  CVHostInterfaceUninitialize();
}

TCVGetAppInterfaceProc FindHostAppInterface() {
  return reinterpret_cast<TCVGetAppInterfaceProc>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(nullptr), "CVGetAppInterface")));
}

}  // namespace
}  // namespace pavline

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  using namespace pavline;
  switch (reason) {
    case DLL_PROCESS_ATTACH: {
      const TCVGetAppInterfaceProc appInterface = FindHostAppInterface();
      if (appInterface == nullptr) {
        CVJournalAppend("pavline:refused-no-CVGetAppInterface");
        return FALSE;
      }
      const bool attached = support::CatchAll(
          [appInterface] { AttachLibrary({appInterface, &InitializeOle, &UninitializeOle}); }, [](std::string_view) {});
      return attached ? TRUE : FALSE;
    }
    case DLL_PROCESS_DETACH:
      DetachLibrary();
      return TRUE;
    case DLL_THREAD_ATTACH:
      NotifyLibrary(kThreadAttach);
      return TRUE;
    case DLL_THREAD_DETACH:
      NotifyLibrary(kThreadDetach);
      return TRUE;
    default:
      return TRUE;
  }
}
