# abi/stdcall.h names the contract's calling convention for every compiler it
# knows and stops for one it does not.  Clang plays the compilers: in MSVC
# mode it takes the Microsoft spelling and predefines _MSC_VER and _M_IX86;
# leaving out __i386__ gives exactly Microsoft's predefined set, which has no
# GNU-style names.  A seven-slot procedure compiled as C must return with
# "ret $28" (the callee removes its arguments) on 32-bit x86, and with a plain
# "ret" on x86-64.
cmake_minimum_required(VERSION 3.25)

file(MAKE_DIRECTORY ${WORK_DIR})
set(source ${WORK_DIR}/seven_slots.c)
file(WRITE ${source} [=[
#include "abi/stdcall.h"
int PV_STDCALL SevenSlots(void* a, void* b, void* c, void* d, void* e, void* f, void* g) {
  return (a == b) + (c == d) + (e == f) + (g == 0);
}
]=])

# case name | target and flags (comma-separated) | what the assembly must hold, or "#error"
set(cases
  "GCC-style, 32-bit Linux|--target=i686-linux-gnu|ret[l]?[ \t]+\\$28"
  "MinGW-w64, 32-bit Windows|--target=i686-w64-windows-gnu|ret[l]?[ \t]+\\$28"
  "clang-cl, 32-bit Windows|--target=i686-pc-windows-msvc|ret[l]?[ \t]+\\$28"
  "Microsoft C's predefined names only|--target=i686-pc-windows-msvc,-U__i386__|ret[l]?[ \t]+\\$28"
  "given on the command line|--target=i686-pc-windows-msvc,-U__i386__,-DPV_STDCALL=__stdcall|ret[l]?[ \t]+\\$28"
  "x86-64, one convention|--target=x86_64-linux-gnu|ret[lq]?[ \t]*\n"
  "an unknown 32-bit x86 compiler|--target=i686-linux-gnu,-U__GNUC__,-U__clang__|#error")

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 flags)
  list(GET case 2 expected)
  string(REPLACE "," ";" flags "${flags}")
  execute_process(COMMAND ${CLANG} ${flags} -x c -O1 -S -o - -I${SOURCE_DIR} ${source}
    RESULT_VARIABLE status OUTPUT_VARIABLE assembly ERROR_VARIABLE errors)
  if(expected STREQUAL "#error")
    if(status EQUAL 0 OR NOT errors MATCHES "unknown compiler for 32-bit x86")
      message(FATAL_ERROR "${name}: abi/stdcall.h let the compiler go on (status ${status}):\n${errors}${assembly}")
    endif()
  elseif(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: does not compile:\n${errors}")
  elseif(NOT assembly MATCHES "${expected}")
    message(FATAL_ERROR "${name}: SevenSlots does not return as \"${expected}\":\n${assembly}")
  endif()
  message(STATUS "${name}: as expected")
endforeach()
