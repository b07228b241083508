// The host executable's export through which libraries find the procedure of
// an application module by application ID.
#pragma once

#include <cstdint>

#include "abi/export.h"
#include "abi/records.h"

extern "C" {
// Null when the ID names no module, the module cannot be loaded or lacks the
// procedure.  `appID` is null for an empty ID; `selector` is always 1.
PV_DLL_EXPORT void* PV_STDCALL CVGetAppInterface(const char* appID,
                                                                         const char* procName,
                                                                         std::int32_t selector);
}
