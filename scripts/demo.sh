#!/usr/bin/env bash
# Shows Pavline at work: installs what is missing, builds the library, the stand-in host and the
# example modules in build/demo, and runs the host's demo on the embedded SQLite database.
# Arguments after the script's name go to `corvane demo`.  Runnable from any working directory.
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
exec "$host" demo "$@"
