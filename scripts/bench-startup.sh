#!/usr/bin/env bash
# Measures Tolvane's start-up under Wine with a Backup.list of 32,767 and of 100,000
# lines, sorted and in reverse order: process start until the main window is shown with
# all rows. The argument is the number of runs per case (3).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
logdir="$root/build/logs"
mkdir -p "$logdir"
# Every way out but success says why, with the end of the log that shows it.
fail() {  # message, log...
  echo "bench-startup: $1" >&2
  shift
  for log in "$@"; do [ -s "$log" ] && tail -n 40 "$log" >&2; done
  exit 1
}
"$root/scripts/deps.sh" || fail "installing the build and test tools failed (see above)"
cmake -S "$root" -B "$root/build/windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DDIST_DIR="$root/build/windows/dist" >"$logdir/bench-startup-configure.log" 2>&1 ||
  fail "configuring the Windows build failed (build/logs/bench-startup-configure.log)" \
    "$logdir/bench-startup-configure.log"
cmake --build "$root/build/windows" --target startup_bench -j2 >"$logdir/bench-startup-build.log" 2>&1 ||
  fail "building startup_bench failed (build/logs/bench-startup-build.log)" \
    "$logdir/bench-startup-build.log"
if [ -z "${TOLVANE_IN_XVFB:-}" ]; then
  export TOLVANE_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export TOLVANE_WINEPREFIX="$root/build/wineprefix-tests"
. "$root/scripts/wine-env.sh"
wine_prefix_ready
"$WINE" "$root/build/windows/startup_bench.exe" "${1:-3}"
rc=$?
"$WINESERVER" -k 2>/dev/null || true
[ "$rc" -eq 0 ] || fail "startup_bench.exe ended with status $rc under Wine"
