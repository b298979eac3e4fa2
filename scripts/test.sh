#!/usr/bin/env bash
# The test command: installs what is missing, builds the host tree and the Windows
# tree, runs the host tests, then the Windows tests under Wine (virtual display), and
# ends with "N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/deps.sh" || { echo "0 passed, 1 failed"; exit 1; }

passed=0
failed=0
logdir="$root/build/logs"
mkdir -p "$logdir"

build() {  # name, extra cmake args...
  local name=$1; shift
  if ! { cmake -S "$root" -B "$root/build/$name" -G Ninja "$@" >"$logdir/$name-configure.log" 2>&1 &&
         cmake --build "$root/build/$name" -j2 >"$logdir/$name-build.log" 2>&1; }; then
    echo "BUILD FAILED: $name (see build/logs/$name-*.log)"
    tail -n 40 "$logdir/$name-build.log" "$logdir/$name-configure.log" 2>/dev/null
    failed=$((failed + 1))
    return 1
  fi
}

# Runs one GoogleTest program and adds its counts; a crash counts as one failure.
run_gtest() {  # label, command...
  local label=$1; shift
  local log="$logdir/$label.log"
  "$@" >"$log" 2>&1
  local rc=$?
  local p f
  p=$(grep -E '^\[  PASSED  \] [0-9]+ test' "$log" | tail -n1 | awk '{print $4}')
  f=$(grep -E '^\[  FAILED  \] [0-9]+ test' "$log" | tail -n1 | awk '{print $4}')
  p=${p:-0}; f=${f:-0}
  if [ "$rc" -ne 0 ] && [ "$f" -eq 0 ]; then f=1; fi
  passed=$((passed + p)); failed=$((failed + f))
  echo "$label: $p passed, $f failed"
  if [ "$f" -ne 0 ]; then
    grep -E '^\[  FAILED  \]|Failure|error:' "$log" | head -n 40
  fi
}

# The floors of backup/ and the Win32 rooms: one check, counted as one test.
if "$root/scripts/check-layers.sh" >"$logdir/layers.log" 2>&1; then
  passed=$((passed + 1)); echo "layers: 1 passed, 0 failed"
else
  failed=$((failed + 1)); echo "layers: 0 passed, 1 failed"; cat "$logdir/layers.log"
fi

if build host; then
  run_gtest host "$root/build/host/host_tests"
  run_gtest help-page "$root/build/host/help_page_tests"
fi

if build windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DDIST_DIR="$root/build/windows/dist"; then
  "$root/scripts/wine-tests.sh" "$logdir" >"$logdir/wine-summary.txt" 2>&1
  while read -r label p f; do
    passed=$((passed + p)); failed=$((failed + f))
    echo "$label: $p passed, $f failed"
    if [ "$f" -ne 0 ]; then grep -E '^\[  FAILED  \]|Failure' "$logdir/$label.log" | head -n 40; fi
  done < <(grep -E '^RESULT ' "$logdir/wine-summary.txt" | cut -d' ' -f2-)
  # The release's packing, on the programs just built: one check, counted as one test.
  if "$root/tests/release/release_test.sh" "$root/build/windows" >"$logdir/release.log" 2>&1; then
    passed=$((passed + 1)); echo "release: 1 passed, 0 failed"
  else
    failed=$((failed + 1)); echo "release: 0 passed, 1 failed"; cat "$logdir/release.log"
  fi
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
