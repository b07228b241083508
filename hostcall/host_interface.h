// Calls into the host's application modules.  The host functions are imported
// by name when the library loads; a host process that lacks one cannot load it.
#pragma once

#include <cstdint>

#include "abi/records.h"
#include "abi/cvappinterface.h"
#include "abi/cvplatformapi.h"
#include "support/expected.h"

namespace pavline {

inline constexpr const char* kModuleProcName = "CVFuncProc";

// The host executable's CVGetAppInterface, as the loader's platform finds it.
using TCVGetAppInterfaceProc = void*(PV_STDCALL*)(const char* appID, const char* procName, std::int32_t selector);

// What the platform's start-up hands the host-interface part: the host's
// lookup of module procedures and the platform's OLE initialise/uninitialise
// pair.
struct THostPlatform {
  TCVGetAppInterfaceProc appInterface = nullptr;
  void (*oleInitialize)() = nullptr;
  void (*oleUninitialize)() = nullptr;
};

// The host-interface part's initialise/uninitialise pair, run once each at load
// and unload: binds the host's lookup and initialises OLE.
void HostInterfaceInitialize(const THostPlatform& platform);
void HostInterfaceUninitialize();

// Looks up `procName` of the module named by slot 3 and calls it with the seven
// slots.  A success when the procedure answered exactly 1, or when the host has
// no such procedure (nothing to call).  Whatever the host or the module raises
// ends here: it and any other answer come back as a failure naming the call.
support::TError CallAppFuncProc(const TCVFrameParam& record, const char* procName);

// A call record for a node-level call (expansion, menu pick, double-click):
// the host's objects asked afresh from the host, then the caller's values.
TCVFrameParam MakeNodeCallRecord(const char* appID, std::int32_t param, void* node, const char* command);

}  // namespace pavline
