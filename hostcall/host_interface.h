// Calls into the host's application modules.  The host functions are imported
// by name when the library loads; a host process that lacks one cannot load it.
#pragma once

#include <cstdint>

#include "abi/records.h"
#include "abi/cvappinterface.h"
#include "abi/cvplatformapi.h"

namespace pavline {

inline constexpr const char* kModuleProcName = "CVFuncProc";

// The host-interface part's initialise/uninitialise pair, run once each at load
// and unload (the platform's OLE initialisation).
void HostInterfaceInitialize();
void HostInterfaceUninitialize();

// Looks up `procName` of the module named by slot 3 and calls it with the seven
// slots.  True when the procedure answered exactly 1, or when the host has no
// such procedure (nothing to call).  Never throws: a failure inside the host or
// the module gives false.
bool CallAppFuncProc(const TCVFrameParam& record, const char* procName) noexcept;

// A call record for a node-level call (expansion, menu pick, double-click):
// the host's objects asked afresh from the host, then the caller's values.
TCVFrameParam MakeNodeCallRecord(const char* appID, std::int32_t param, void* node, const char* command);

}  // namespace pavline
