#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running Pavline need.
#
#   scripts/setup.sh            everything: native build and tests, PostgreSQL server, 32-bit x86 leg,
#                               32-bit Windows leg (mingw-w64 cross compilers, Wine, an X server)
#   scripts/setup.sh --native   only what the native build, its tests and the demo need
#
# Safe to run again: when every package is already installed it returns at once without
# touching apt.  Installing needs root; it never asks anything (no standard input needed).
set -euo pipefail

usage() { echo "usage: $0 [--native]" >&2; exit 2; }

want_i386=1
case "${1:-}" in
  "") ;;
  --native) want_i386=0 ;;
  *) usage ;;
esac
[[ $# -le 1 ]] || usage

native_packages=(
  build-essential g++ cmake ninja-build
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3 pkgconf
  libpq-dev postgresql
  clang libclang-rt-14-dev  # the libFuzzer targets (scripts/fuzz.sh): clang, libFuzzer, sanitizer runtimes
  qt6-base-dev fonts-wqy-microhei  # the Qt 6 widget set and a CJK font for the trees' captions
  unixodbc unixodbc-dev odbc-postgresql libsqliteodbc  # the ODBC engine and the two drivers it is tested on
)
# The 32-bit leg builds without Qt: the widget set, corvane --gui and their tests are left out there.
# The 32-bit leg compiles with the multilib compilers and links the i386 builds of the libraries.
i386_packages=(g++-multilib libsqlite3-dev:i386 libgtest-dev:i386 libgmock-dev:i386)
# The 32-bit Windows leg: the mingw-w64 cross compilers (the posix-thread ones are used), Wine to run
# what they build, an X server for the windows, and what building SQLite's amalgamation from
# Debian's source package needs (apt-get source unpacks with dpkg-source; its configure runs tclsh).
win32_packages=(mingw-w64 wine wine32:i386 xvfb dpkg-dev tcl)
# The Windows binaries reach the database through Wine's odbc32, which hands every call to the
# i386 Linux driver manager and drivers.
win32_odbc_packages=(libodbc2:i386 odbc-postgresql:i386 libsqliteodbc:i386 libpq5:i386)

wanted=("${native_packages[@]}")
((want_i386)) && wanted+=("${i386_packages[@]}" "${win32_packages[@]}" "${win32_odbc_packages[@]}")

# A name without ":arch" means the machine's own architecture (or an "all" package); with i386
# enabled, dpkg-query lists both architectures of such a name, so match the one wanted.
native_arch=$(dpkg --print-architecture)
is_installed() {
  local package=$1 arch=$native_arch
  [[ $package == *:* ]] && arch=${package#*:}
  dpkg-query -W -f='${Architecture} ${db:Status-Status}\n' "$package" 2>/dev/null |
    grep -qE "^($arch|all) installed$"
}

# libpq5:i386 must be exactly the installed amd64 version: left free, apt would upgrade libpq5,
# libpq-dev and the PostgreSQL server packages to match a newer i386 one.
pinned() {
  local package=$1 version
  if [[ $package == libpq5:i386 ]] && version=$(dpkg-query -W -f='${Version}' libpq5:"$native_arch" 2>/dev/null) &&
      [[ -n $version ]]; then
    echo "$package=$version"
  else
    echo "$package"
  fi
}

missing=()
for package in "${wanted[@]}"; do
  is_installed "$package" || missing+=("$(pinned "$package")")
done

if ((${#missing[@]} == 0)); then
  echo "setup: all ${#wanted[@]} packages already installed"
  exit 0
fi

echo "setup: installing ${missing[*]}"
if ((EUID != 0)); then
  echo "setup: error: installing packages needs root (run this script as root)" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
# Other jobs on the machine may hold the dpkg lock for a while; wait for it instead of failing.
apt_options=(-o DPkg::Lock::Timeout=600 -o APT::Get::Assume-Yes=true)

if ((want_i386)) && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi

apt-get "${apt_options[@]}" update
apt-get "${apt_options[@]}" install --no-install-recommends "${missing[@]}" </dev/null
echo "setup: done"
