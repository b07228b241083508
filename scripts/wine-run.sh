#!/usr/bin/env bash
# Runs a Windows program under Wine for the build's tests (the Windows build's emulator):
#   scripts/wine-run.sh PROGRAM [ARG...]
# Over a long session, a program now and then cannot reach the Wine server as it starts ("wine
# client error:0: recvmsg: Connection reset by peer") and ends before any code of its own ran.
# Such a start is made once more; any other outcome, a failure of the program included, is the
# program's own, with its exit status and its standard error as written.
set -uo pipefail

errors=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX") || exit 125
trap 'rm -f "$errors"' EXIT

for attempt in 1 2; do
  wine "$@" 2>"$errors"
  status=$?
  if ((status != 0 && attempt == 1)) && grep -q '^wine client error:' "$errors"; then
    echo "wine-run: $1 could not reach the Wine server; starting it once more" >&2
    continue
  fi
  cat "$errors" >&2
  exit "$status"
done
