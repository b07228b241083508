# Builds for 32-bit Windows on a Debian machine: the mingw-w64 cross compilers of the posix thread
# model (the win32 model of GCC 12 has no std::mutex or std::thread), and the Windows builds of
# SQLite and GoogleTest that scripts/win32-deps.sh makes in the build folder.  Programs built
# here run under Wine: ctest and GoogleTest's discovery start them through it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(PAVLINE_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${PAVLINE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PAVLINE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PAVLINE_MINGW_TRIPLET}-windres)

# The third-party prefix inside the build folder, searched after the cross sysroot.
set(PAVLINE_WIN32_DEPS_PREFIX ${CMAKE_BINARY_DIR}/deps/prefix)
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${PAVLINE_MINGW_TRIPLET} ${PAVLINE_WIN32_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages in the roots first, then where CMAKE_PREFIX_PATH points: a host developer builds
# against an installed Windows prefix with -DCMAKE_PREFIX_PATH=PREFIX, as on Linux.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Each leg has its own Wine prefix in its build folder (made by cmake/win32.cmake); the
# emulator runs every test program with it.  The SDK installs this file for host developers
# (share/pavline/cmake/), whose builds need no Wine: without it there is no emulator.
find_program(PAVLINE_WINE wine)
if(PAVLINE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix
      WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= ${PAVLINE_WINE})
endif()
