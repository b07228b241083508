#!/usr/bin/env bash
# Runs a command with one persistent Wine server for a Wine prefix of its own:
#   scripts/with-wine.sh PREFIX CMD [ARG...]
# Makes the prefix when it is missing (wineboot -i, 32-bit), starts `wineserver -p` for it, so
# every program the command runs under Wine joins the same server instead of starting one, and
# stops that server (that prefix's only) when the command ends.  The command sees WINEPREFIX and
# WINEDEBUG=-all; its exit status is the script's.
set -euo pipefail

if [[ $# -lt 2 ]]; then
  echo "usage: $0 PREFIX CMD [ARG...]" >&2
  exit 2
fi
mkdir -p "$(dirname -- "$1")"
WINEPREFIX=$(cd -- "$(dirname -- "$1")" && pwd)/$(basename -- "$1")
shift
export WINEPREFIX WINEDEBUG=-all WINEARCH=win32 WINEDLLOVERRIDES="mscoree,mshtml="

if [[ ! -f $WINEPREFIX/system.reg ]]; then
  echo "with-wine: making the Wine prefix $WINEPREFIX"
  wineboot -i >/dev/null 2>&1
fi
# A server that already runs for this prefix (an earlier command's) serves as well.
wineserver -p 2>/dev/null || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
# Wine's own processes (services.exe, winedevice.exe, ...) start with the first program and live
# as long as the server.  Started here, they hold /dev/null, not the output pipe of whichever
# program came first (test discovery would wait on that pipe until the server ends).
wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
# No window manager runs on a test display (scripts/with-xvfb.sh): Wine draws the window frames
# itself and does not wait for a manager whenever a window is hidden (2 s each otherwise).
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 || true
# Window titles, menus and message boxes in a font with Chinese glyphs (Wine's default has none).
wine regedit /S "$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)/wine-cjk-captions.reg" </dev/null >/dev/null 2>&1 || true

status=0
"$@" || status=$?
exit "$status"
