# Builds for 32-bit x86 on an x86-64 Debian machine: the multilib compilers with -m32, and the
# i386 builds of the libraries from dpkg's multiarch folders (sqlite3, gtest).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(CMAKE_EXE_LINKER_FLAGS_INIT -m32)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -m32)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -m32)

# Searches /usr/lib/i386-linux-gnu (and its cmake/ package folders) before the plain lib dirs;
# the x86-64 packages' config files are rejected by their version check on pointer size.
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_LIBRARY_PATH /usr/lib/i386-linux-gnu /usr/lib32)
# pkg-config must report the i386 .pc files, never the x86-64 ones.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)
