// The demo application module (libpvdemo_module.so) as a host sees it.
//
// Besides "CVFuncProc", the module keeps a log of every call it received, one
// line a call with all seven slots decoded, which a host can read and clear.
#pragma once

#include <cstddef>

#include "abi/export.h"

#define PV_DEMO_API extern "C" PV_DLL_EXPORT

// The log text, one call a line (empty when nothing was called).  The pointer
// stays valid until the next call into the module.
PV_DEMO_API const char* PvDemoCallLog(void);
PV_DEMO_API void PvDemoClearCallLog(void);
// Calls received since the module was loaded (clearing the log does not reset it).
PV_DEMO_API std::size_t PvDemoCallCount(void);

namespace pvdemo {

using TCallLogProc = const char* (*)();
using TClearCallLogProc = void (*)();
using TCallCountProc = std::size_t (*)();

constexpr const char* kCallLogSymbol = "PvDemoCallLog";
constexpr const char* kClearCallLogSymbol = "PvDemoClearCallLog";
constexpr const char* kCallCountSymbol = "PvDemoCallCount";

// The node types the module gives its nodes; the demo configuration assigns
// menus and execute functions to them.
constexpr const char* kQueryGroupType = "DEMO_QUERY_GROUP";
constexpr const char* kQueryType = "DEMO_QUERY";
constexpr const char* kSubjectType = "DEMO_SUBJECT";
constexpr const char* kSubjectItemType = "DEMO_SUBJECT_ITEM";
constexpr const char* kAuditGroupType = "DEMO_AUDIT_GROUP";
constexpr const char* kAuditStepType = "PV_VERO_ASLSTEP";

}  // namespace pvdemo
