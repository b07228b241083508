# The 32-bit Windows build (cmake/mingw-i686.cmake): third-party code, the Wine prefix the
# tests run in, how the binaries are named and linked, and the GCC runtime DLLs beside them.

# ---- Third-party code, built once per build folder -----------------------------------------
# Google Benchmark only for a build with the benchmark programs (the win32 preset builds its
# own one, bench/win32).
set(win32_deps_extra)
if(PAVLINE_BUILD_BENCH)
  set(win32_deps_extra benchmark)
endif()
execute_process(
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/win32-deps.sh ${CMAKE_BINARY_DIR}/deps ${CMAKE_TOOLCHAIN_FILE}
          ${win32_deps_extra}
  RESULT_VARIABLE win32_deps_result)
if(NOT win32_deps_result EQUAL 0)
  message(FATAL_ERROR "scripts/win32-deps.sh failed (${win32_deps_result}): SQLite and GoogleTest for Windows are missing")
endif()

# ---- The leg's own Wine prefix ---------------------------------------------------------------
if(NOT PAVLINE_WINE)
  message(FATAL_ERROR "wine is missing: the Windows build runs its tests under Wine (scripts/setup.sh installs it)")
endif()
set(PAVLINE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
if(NOT EXISTS ${PAVLINE_WINEPREFIX}/system.reg)
  message(STATUS "Making the Wine prefix ${PAVLINE_WINEPREFIX}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env WINEPREFIX=${PAVLINE_WINEPREFIX} WINEARCH=win32 WINEDEBUG=-all
            WINEDLLOVERRIDES=mscoree,mshtml= wineboot -i
    RESULT_VARIABLE wineboot_result OUTPUT_QUIET ERROR_QUIET)
  if(NOT wineboot_result EQUAL 0)
    message(FATAL_ERROR "wineboot -i failed (${wineboot_result}) for ${PAVLINE_WINEPREFIX}")
  endif()
endif()

# The tests' programs start through scripts/wine-run.sh, which starts a program again when it
# could not reach the Wine server at all (the toolchain file's plain emulator serves a host
# developer's own builds).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEPREFIX=${PAVLINE_WINEPREFIX} WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml= bash ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh)

# ---- Names and linking -------------------------------------------------------------------------
# The process's DLLs carry the names hosts and modules know: Pavline.dll, cvsharemem.dll.
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_SHARED_MODULE_PREFIX "")
# libstdc++ goes into every module; libgcc stays one shared DLL for the process, because an
# exception raised in one DLL unwinds to its handler in another only through a shared unwinder.
add_link_options(-static-libstdc++ -shared-libgcc)
# Stdcall functions a module or host exports without a .def are named as GetProcAddress asks
# for them ("CVFuncProc", not "CVFuncProc@28") through the link options of Pavline::records
# and Pavline::host_appif, which every such binary links, here and in the installed package.

# ---- The GCC runtime DLLs the binaries import, beside them and installed with them ------------
# Our binaries import the first two; libstdc++ goes with the SDK for a host developer's own
# binaries, which the same compilers link against it by default.
set(PAVLINE_GCC_RUNTIME_DLLS)
foreach(dll libgcc_s_dw2-1.dll libwinpthread-1.dll libstdc++-6.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
    message(FATAL_ERROR "${dll} not found by ${CMAKE_CXX_COMPILER}")
  endif()
  list(APPEND PAVLINE_GCC_RUNTIME_DLLS ${dll_path})
endforeach()
file(COPY ${PAVLINE_GCC_RUNTIME_DLLS} DESTINATION ${CMAKE_BINARY_DIR}/bin)
