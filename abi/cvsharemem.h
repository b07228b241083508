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
// A null block is ignored by CVShareFree.  Live bytes count what the blocks
// take: a small block counts its size class (a multiple of 16 bytes).
CV_RUNTIME_API void* CVShareAlloc(size_t size);
CV_RUNTIME_API void CVShareFree(void* block);
CV_RUNTIME_API size_t CVShareLiveBlocks(void);
CV_RUNTIME_API size_t CVShareLiveBytes(void);

// ---- Object heap -----------------------------------------------------------------
// The shared heap's allocator for the GUI layer's own many small objects (tree
// nodes): blocks of one size lie side by side and carry no header.  They are
// not counted among the shared heap's blocks above, which are what modules and
// the library hand each other.  A block is aligned for any object of its
// size: 16 bytes, or 8 when its size is an odd multiple of 8.  It goes back
// through CVObjectFree, from any module.
CV_RUNTIME_API void* CVObjectAlloc(size_t size);
CV_RUNTIME_API void CVObjectFree(void* block);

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
// Hands `line` to the callback as a failure; does nothing while none is installed.
CV_RUNTIME_API void CVReportDiagnostic(const char* line);

// What a line tells.  A failure: a call answered its error value, and why.  A
// notice: the call went as the contract has it, but something a host
// developer would want to know happened on the way (a module that no host
// supplies, so nothing filled the tree; a menu row left out).
#define CV_DIAGNOSTIC_FAILURE 0
#define CV_DIAGNOSTIC_NOTICE 1
typedef void (*TCVSeverityDiagnosticsProc)(int severity, const char* line);
// Installs a callback that hears failures and notices, each with its severity;
// it replaces a callback installed with CVSetDiagnostics, and the other way
// round (a callback without severities hears failures only).
CV_RUNTIME_API void CVSetSeverityDiagnostics(TCVSeverityDiagnosticsProc proc);
// Hands `line` with its severity to the installed callback.
CV_RUNTIME_API void CVReportDiagnosticAt(int severity, const char* line);

#ifdef __cplusplus
}
#endif
