#!/usr/bin/env bash
# Runs dpi_tests.exe (every window of both programs, tests/dpi/window_fit_test.cpp) under
# Wine at 96, 144 and 192 DPI (or the DPIs in TOLVANE_DPIS), in a prefix of its own,
# build/wineprefix-dpi. Wine reads the DPI (LogPixels) when its server starts, so each
# DPI gets a fresh server. Prints "RESULT wine-dpi-N passed failed" per DPI; logs go to
# the folder given (build/logs by default). Called by scripts/wine-tests.sh.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
logdir=${1:-$root/build/logs}
mkdir -p "$logdir"
# A screen of its own, as big as a monitor set to 200 % would be: the main window is
# 1310 pixels wide at 192 DPI.
if [ -z "${TOLVANE_DPI_IN_XVFB:-}" ]; then
  export TOLVANE_DPI_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 2560x1600x24" "$0" "$@"
fi
export TOLVANE_WINEPREFIX="$root/build/wineprefix-dpi"
. "$root/scripts/wine-env.sh"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
exe="$root/build/windows/dpi_tests.exe"
[ -f "$exe" ] || { echo "RESULT wine-dpi 0 1"; exit 0; }
wine_prefix_ready

# Where Wine looks for the screen's DPI: the user's desktop settings first, then the
# machine's font settings.
set_dpi() {
  "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  "$WINE" reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
    /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  "$WINESERVER" -w
}

for dpi in ${TOLVANE_DPIS:-96 144 192}; do
  set_dpi "$dpi"
  log="$logdir/wine-dpi-$dpi.log"
  TOLVANE_TEST_DPI=$dpi timeout 300 "$WINE" "$exe" >"$log" 2>&1
  wine_gtest_result "wine-dpi-$dpi" "$log" $?
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w 2>/dev/null || true
done
