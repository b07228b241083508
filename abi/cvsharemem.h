// The host runtime shared by every module of a host process: one heap that all
// modules allocate from, the registry of live GUI components, the host's widget
// set, and the stand-in for the platform's COM initialisation.  Each module
// links its own copy of the GUI layer, so anything that must be process-wide
// lives here, behind a C ABI.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "abi/export.h"

#ifdef __cplusplus
extern "C" {
#endif

// libcvsharemem builds with PV_BUILDING_CVSHAREMEM; its callers import.
#ifdef PV_BUILDING_CVSHAREMEM
#define CV_RUNTIME_API PV_DLL_EXPORT
#else
#define CV_RUNTIME_API PV_DLL_IMPORT
#endif

// ---- Shared heap -------------------------------------------------------------
// Blocks may be released by a module other than the one that allocated them.
// A null block is ignored by CVShareFree.
CV_RUNTIME_API void* CVShareAlloc(size_t size);
CV_RUNTIME_API void CVShareFree(void* block);
CV_RUNTIME_API size_t CVShareLiveBlocks(void);
CV_RUNTIME_API size_t CVShareLiveBytes(void);

// ---- Live-object registry ------------------------------------------------------
// Components and tree nodes register at construction and unregister at
// destruction.  A pointer that crosses a module boundary is trusted only while
// registered.
CV_RUNTIME_API void CVRegisterObject(const void* object);
CV_RUNTIME_API void CVUnregisterObject(const void* object);
// The same for `count` objects at once (a tree's nodes as it is cleared).
CV_RUNTIME_API void CVUnregisterObjects(const void* const* objects, size_t count);
CV_RUNTIME_API int CVIsLiveObject(const void* object);
CV_RUNTIME_API size_t CVLiveObjectCount(void);

// ---- Host-interface initialisation (the platform's OleInitialize pair) --------
CV_RUNTIME_API void CVHostInterfaceInitialize(void);
CV_RUNTIME_API void CVHostInterfaceUninitialize(void);
CV_RUNTIME_API int CVHostInterfaceInitCount(void);
CV_RUNTIME_API int CVHostInterfaceUninitCount(void);

// ---- Widget set ------------------------------------------------------------------
// The host's widget set (a gui::IWidgetSet*), which every module's copy of the
// GUI layer presents its controls through; null: each copy uses its headless
// default.  The host keeps the object alive while it is installed.
CV_RUNTIME_API void CVSetWidgetSet(void* widgetSet);
CV_RUNTIME_API void* CVGetWidgetSet(void);

// ---- Module journal ---------------------------------------------------------------
// A process-wide record of lifecycle events ("load:heap", "unload:gui", ...) so a
// host can see in which order a module started and stopped.
CV_RUNTIME_API void CVJournalAppend(const char* event);
// Copies the journal, one event a line, into buffer (always zero-terminated when
// capacity > 0) and answers the length the whole journal needs.
CV_RUNTIME_API size_t CVJournalRead(char* buffer, size_t capacity);
CV_RUNTIME_API void CVJournalClear(void);

// ---- Diagnostics -------------------------------------------------------------------
// Off by default: nothing is shown or logged.  A host that installs a callback
// hears, one line at a time, why a call of a library or module failed (the
// library reports the cause of every export that answers -1).  The callback
// may be called from any thread that reports; it must not call back into the
// library.  Null switches the diagnostics off again.
typedef void (*TCVDiagnosticsProc)(const char* line);
CV_RUNTIME_API void CVSetDiagnostics(TCVDiagnosticsProc proc);
// Whether a callback is installed: reporters skip composing lines nobody reads.
CV_RUNTIME_API int CVDiagnosticsEnabled(void);
// Hands `line` to the callback; does nothing while none is installed.
CV_RUNTIME_API void CVReportDiagnostic(const char* line);

#ifdef __cplusplus
}
#endif
