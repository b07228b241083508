// How a module of the host process shows a function or type to the others.
//
// ELF: default visibility (every module builds with hidden visibility).
// Windows: the module that defines a function exports it, and the modules
// that call it import it, so they call the DLL's own address; a type that
// crosses DLLs needs nothing, its type information is matched by name.
#pragma once

#if defined(_WIN32)
#define PV_DLL_EXPORT __declspec(dllexport)
#define PV_DLL_IMPORT __declspec(dllimport)
#define PV_SHARED_TYPE
#else
#define PV_DLL_EXPORT __attribute__((visibility("default")))
#define PV_DLL_IMPORT __attribute__((visibility("default")))
#define PV_SHARED_TYPE __attribute__((visibility("default")))
#endif
