#!/usr/bin/env bash
# Measures Tolvane's start-up under Wine with a Backup.list of 32,767 and of 100,000
# lines, sorted and in reverse order: process start until the main window is shown with
# all rows. The argument is the number of runs per case (3).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" || exit 1
cmake -S "$root" -B "$root/build/windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DDIST_DIR="$root/build/windows/dist" >/dev/null || exit 1
cmake --build "$root/build/windows" --target startup_bench -j2 >/dev/null || exit 1
if [ -z "${TOLVANE_IN_XVFB:-}" ]; then
  export TOLVANE_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export TOLVANE_WINEPREFIX="$root/build/wineprefix-tests"
. "$root/scripts/wine-env.sh"
wine_prefix_ready
"$WINE" "$root/build/windows/startup_bench.exe" "${1:-3}"
"$WINESERVER" -k 2>/dev/null || true
