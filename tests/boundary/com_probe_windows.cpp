// What COM answers on the calling thread, for the tests that check the library
// holds OLE: kept apart because <windows.h> collides with the component layer.
#include <windows.h>
#include <objbase.h>

#include "tests/boundary/com_probe.h"

namespace pvtest {

ComState ProbeComOnThisThread() {
  const HRESULT answer = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (SUCCEEDED(answer)) CoUninitialize();  // leave the thread as it was
  if (answer == S_OK) return ComState::NotInitialized;
  if (answer == S_FALSE) return ComState::Initialized;
  return ComState::Refused;
}

}  // namespace pvtest
