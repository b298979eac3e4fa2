#!/usr/bin/env bash
# Measures the backup engine under Wine over a generated tree of 10,000 files in 100
# folders, side by side with bare loops of the least work: a first copy against one
# CopyFileA per file, a no-change pass against two attribute queries per file, and the
# re-scan of 5,000 new files with a list of 30,000; the real program through its window
# beside the engine alone. Prints the figures and the ratios.
#   scripts/bench-engine.sh [--rounds 3]         the whole benchmark; the real window's
#                                                figures are medians of the rounds
#   scripts/bench-engine.sh --window-rounds 5    only the real window against the bare loops
#   scripts/bench-engine.sh --progress-cost 6    only what progress costs a first run
#   scripts/bench-engine.sh --alone              only the engine alone on each tree
#   scripts/bench-engine.sh --versions 6         only what keeping previous versions costs a
#                                                run replacing 1,000 small copies (pairs)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
logdir="$root/build/logs"
mkdir -p "$logdir"
# Every way out but success says why, with the end of the log that shows it.
fail() {  # message, log...
  echo "bench-engine: $1" >&2
  shift
  for log in "$@"; do [ -s "$log" ] && tail -n 40 "$log" >&2; done
  exit 1
}
"$root/scripts/deps.sh" || fail "installing the build and test tools failed (see above)"
if [ -z "${TOLVANE_IN_XVFB:-}" ]; then
  export TOLVANE_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
cmake -S "$root" -B "$root/build/windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DDIST_DIR="$root/build/windows/dist" >"$logdir/bench-engine-configure.log" 2>&1 ||
  fail "configuring the Windows build failed (build/logs/bench-engine-configure.log)" \
    "$logdir/bench-engine-configure.log"
cmake --build "$root/build/windows" --target engine_bench -j2 >"$logdir/bench-engine-build.log" 2>&1 ||
  fail "building engine_bench failed (build/logs/bench-engine-build.log)" \
    "$logdir/bench-engine-build.log"
export TOLVANE_WINEPREFIX="$root/build/wineprefix-tests"
. "$root/scripts/wine-env.sh"
wine_prefix_ready
# TOLVANE_BENCH_WORK puts the tree elsewhere, a tmpfs say, out of the disk's own noise.
work="${TOLVANE_BENCH_WORK:-$root/build/engine-bench}"
rm -rf "$work"
mkdir -p "$work"
"$WINE" "$root/build/windows/engine_bench.exe" "Z:${work//\//\\}" "$@"
rc=$?
rm -rf "$work"
"$WINESERVER" -k 2>/dev/null || true
[ "$rc" -eq 0 ] || fail "engine_bench.exe ended with status $rc under Wine"
