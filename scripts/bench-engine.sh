#!/usr/bin/env bash
# Measures the backup engine under Wine over a generated tree of 10,000 files in 100
# folders, side by side with bare loops of the least work: a first copy against one
# CopyFileA per file, a no-change pass against two attribute queries per file, and the
# re-scan of 5,000 new files with a list of 30,000. Prints the figures and the ratios.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" || exit 1
cmake -S "$root" -B "$root/build/windows" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DDIST_DIR="$root/build/windows/dist" >/dev/null || exit 1
cmake --build "$root/build/windows" --target engine_bench -j2 >/dev/null || exit 1
export TOLVANE_WINEPREFIX="$root/build/wineprefix-tests"
. "$root/scripts/wine-env.sh"
wine_prefix_ready
work="$root/build/engine-bench"
rm -rf "$work"
mkdir -p "$work"
"$WINE" "$root/build/windows/engine_bench.exe" "Z:${work//\//\\}"
rm -rf "$work"
"$WINESERVER" -k 2>/dev/null || true
