#!/usr/bin/env bash
# Runs a command with an X display of its own for windows under Wine: starts
# Xvfb on a free display, exports DISPLAY, and stops the server when the
# command ends, passing on the command's exit status.  Wine's own processes
# keep the display they started with: start Wine (scripts/with-wine.sh)
# inside this command, not around it.
#
#   bash scripts/with-xvfb.sh bash scripts/with-wine.sh build/win32/wineprefix ctest --preset win32
set -euo pipefail

if [ "$#" -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGUMENT...]" >&2
  exit 2
fi

work=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, never a desktop's: the first number from 90 on whose
# server starts (another one's lock makes Xvfb give up at once).
display=""
for number in $(seq 90 189); do
  [ -e "/tmp/.X${number}-lock" ] && continue
  Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  server=$!
  for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X${number}" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$server" 2>/dev/null && [ -e "/tmp/.X11-unix/X${number}" ]; then
    display=$number
    break
  fi
  wait "$server" 2>/dev/null || true
  server=""
done
if [ -z "$display" ]; then
  echo "with-xvfb: no Xvfb display could be started:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"

set +e
"$@"
status=$?
set -e
exit "$status"
