#!/usr/bin/env bash
# Shows Pavline at work: installs what is missing, builds the library, the stand-in host and the
# example modules in build/demo, runs the host's demo on the embedded SQLite database, then runs
# the same tour again in windows (offscreen) and writes a picture of every step to a folder it
# prints.  Arguments after the script's name go to the first `corvane demo`.  Runnable from any
# working directory.
set -euo pipefail

repo_root=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo_root"

bash scripts/setup.sh --native

build_dir=build/demo
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_TESTING=OFF -DPAVLINE_BUILD_BENCH=OFF -DPAVLINE_SANITIZE=OFF
cmake --build "$build_dir" -j 2

host="$build_dir/bin/corvane"
if [[ ! -x $host ]]; then
  echo "demo: error: the build produced no host executable at $host" >&2
  exit 1
fi
"$host" demo "$@"

# The tour in windows: without Qt 6 (a build that left the widget set out) there is nothing to draw.
if ! grep -q '^PAVLINE_WITH_QT:BOOL=ON$' "$build_dir/CMakeCache.txt"; then
  echo "demo: built without Qt 6: no pictures of the tour"
  exit 0
fi
shots="$repo_root/$build_dir/screenshots"
rm -rf "$shots"
echo
echo "==== the same tour in windows (offscreen), a picture after every step ===="
# Qt wants a private runtime folder; a root shell often has none.
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
QT_QPA_PLATFORM=offscreen "$host" --screenshot "$shots" demo >"$build_dir/gui-tour.log"
tail -n 2 "$build_dir/gui-tour.log"
echo "demo: pictures of the tour in $shots"
