// The calling convention of every procedure that crosses the process's module
// boundaries: the five exports, "CVFuncProc" and CVGetAppInterface.  The callee
// removes its arguments on 32-bit x86 (stdcall); elsewhere there is one
// convention and the macro is empty.
#pragma once

#if defined(__i386__)
#define PV_STDCALL __attribute__((stdcall))
#else
#define PV_STDCALL
#endif
