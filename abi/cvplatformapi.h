// The host platform's API library: answers the GUI objects that the host
// registered at its start.  Modules and the plug-in library ask it afresh for
// every call they make into an application module.
#pragma once

#include "abi/export.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifdef PV_BUILDING_CVPLATFORMAPI
#define CV_PLATFORM_API PV_DLL_EXPORT
#else
#define CV_PLATFORM_API PV_DLL_IMPORT
#endif

CV_PLATFORM_API void* CVGetApplication(void);
CV_PLATFORM_API void* CVGetScreen(void);
CV_PLATFORM_API void* CVGetHintWinClass(void);

// Called by the host executable once its objects exist (and with nulls before
// it destroys them).
CV_PLATFORM_API void CVRegisterHostObjects(void* application, void* screen, void* hintWinClass);

#ifdef __cplusplus
}
#endif
