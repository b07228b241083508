/* The calling convention of every procedure that crosses the process's module
 * boundaries: the five exports, "CVFuncProc" and CVGetAppInterface.  On 32-bit
 * x86 it is stdcall: arguments pushed right to left, the callee removes them
 * (a seven-slot procedure returns with "ret 28").  Elsewhere there is one
 * convention and the macro is empty.
 *
 * These procedures and the three records are a C contract, so any compiler for
 * 32-bit Windows can call them or be called through them: this header is plain
 * C and names the convention in each compiler's own spelling.  A 32-bit x86
 * compiler it does not know stops here rather than silently using its default
 * (cdecl, where the caller removes the arguments: a crash at the first call). */
#pragma once

#if defined(PV_STDCALL)
/* Given on the command line for a compiler not listed below. */
#elif defined(__i386__) || defined(_M_IX86) || defined(__386__) || defined(_X86_)
#if defined(__GNUC__)
/* GCC and compilers that take its attributes (MinGW-w64, Clang in GNU mode). */
#define PV_STDCALL __attribute__((stdcall))
#elif defined(_MSC_VER) || defined(__BORLANDC__) || defined(__CODEGEARC__) || defined(__WATCOMC__)
/* Microsoft C/C++ (and clang-cl, Intel C++ on Windows), Embarcadero, Open Watcom. */
#define PV_STDCALL __stdcall
#else
#error "abi/stdcall.h: unknown compiler for 32-bit x86; define PV_STDCALL as its stdcall keyword (e.g. -DPV_STDCALL=__stdcall)"
#endif
#else
#define PV_STDCALL
#endif
