#!/usr/bin/env bash
# Builds the third-party code of the 32-bit Windows build with the mingw-w64 cross compilers, once
# per build folder, from Debian's own sources:
#   SQLite      from Debian's sqlite3 source package (apt-get source), its amalgamation compiled
#               into a static library
#   GoogleTest  from /usr/src/googletest (the googletest package)
#   Google Benchmark, when asked for ("benchmark"), from Debian's benchmark source package
#
#   scripts/win32-deps.sh DEPS_DIR TOOLCHAIN_FILE [benchmark]
#
# Installs into DEPS_DIR/prefix (include/, lib/, lib/cmake/GTest) and marks each part done with a
# stamp, so a second run returns at once.  The source lines for apt-get are derived from the
# machine's own APT sources into a private APT configuration under DEPS_DIR: the system's APT
# state is never touched.
set -euo pipefail

[[ $# -eq 2 || ( $# -eq 3 && $3 == benchmark ) ]] || { echo "usage: $0 DEPS_DIR TOOLCHAIN_FILE [benchmark]" >&2; exit 2; }
want_benchmark=$([[ $# -eq 3 ]] && echo 1 || echo 0)
deps_dir=$(mkdir -p "$1" && cd "$1" && pwd)
toolchain=$2
prefix=$deps_dir/prefix
triplet=i686-w64-mingw32
jobs=${PAVLINE_JOBS:-2}
mkdir -p "$prefix/include" "$prefix/lib"

log() { echo "win32-deps: $*"; }

# ---- Source lines: every "deb" entry of the machine's APT sources as a "deb-src" entry --------
write_source_lines() {
  local apt_dir=$1 file
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  : >"$apt_dir/sources.list"
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$file" >"$apt_dir/sources.list.d/$(basename "$file")"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$file" >>"$apt_dir/sources.list"
  done
  cat >"$apt_dir/apt.conf" <<CONF
Dir::Etc::sourcelist "$apt_dir/sources.list";
Dir::Etc::sourceparts "$apt_dir/sources.list.d";
Dir::State::lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
Dir::Cache::pkgcache "";
Dir::Cache::srcpkgcache "";
APT::Sandbox::User "root";
CONF
}

build_sqlite() {
  local stamp=$deps_dir/sqlite.done work=$deps_dir/sqlite
  [[ -f $stamp ]] && return
  log "SQLite from Debian's sqlite3 source package"
  rm -rf "$work" && mkdir -p "$work"
  write_source_lines "$work/apt"
  export APT_CONFIG=$work/apt/apt.conf
  apt-get -o DPkg::Lock::Timeout=600 -qq update
  (cd "$work" && apt-get -qq source sqlite3 >/dev/null)
  unset APT_CONFIG
  local source_dir
  source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'sqlite3-*' | head -n 1)
  [[ -n $source_dir ]] || { echo "win32-deps: apt-get source sqlite3 gave no source folder" >&2; exit 1; }
  # The amalgamation is generated on the build machine; it is the same C file for every target.
  (cd "$source_dir" && ./configure --quiet >/dev/null && make -s sqlite3.c >/dev/null)
  "$triplet-gcc-posix" -O2 \
    -c "$source_dir/sqlite3.c" -o "$work/sqlite3.o"
  rm -f "$prefix/lib/libsqlite3.a"
  "$triplet-ar" rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
  cp "$source_dir/sqlite3.h" "$source_dir/sqlite3ext.h" "$prefix/include/"
  rm -rf "$source_dir" "$work/apt/lists" "$work/apt/cache"
  touch "$stamp"
}

build_googletest() {
  local stamp=$deps_dir/googletest.done work=$deps_dir/googletest
  [[ -f $stamp ]] && return
  log "GoogleTest from /usr/src/googletest"
  rm -rf "$work"
  cmake -S /usr/src/googletest -B "$work" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON >/dev/null
  cmake --build "$work" -j "$jobs" >/dev/null
  cmake --install "$work" >/dev/null
  rm -rf "$work"
  touch "$stamp"
}

build_benchmark() {
  local stamp=$deps_dir/benchmark.done work=$deps_dir/benchmark
  [[ -f $stamp ]] && return
  log "Google Benchmark from Debian's benchmark source package"
  rm -rf "$work" && mkdir -p "$work"
  write_source_lines "$work/apt"
  export APT_CONFIG=$work/apt/apt.conf
  apt-get -o DPkg::Lock::Timeout=600 -qq update
  (cd "$work" && apt-get -qq source benchmark >/dev/null)
  unset APT_CONFIG
  local source_dir
  source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'benchmark-*' | head -n 1)
  [[ -n $source_dir ]] || { echo "win32-deps: apt-get source benchmark gave no source folder" >&2; exit 1; }
  # Debian's patches take the git lookup out: the version is given.
  cmake -S "$source_dir" -B "$work/build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF -DBENCHMARK_ENABLE_WERROR=OFF \
    -DBENCHMARK_INSTALL_DOCS=OFF -DGIT_VERSION=0.0.0 >/dev/null
  cmake --build "$work/build" -j "$jobs" >/dev/null
  cmake --install "$work/build" >/dev/null
  rm -rf "$work"
  touch "$stamp"
}

build_sqlite
build_googletest
((want_benchmark)) && build_benchmark
log "ready in $prefix"
