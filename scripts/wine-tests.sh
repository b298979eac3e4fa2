#!/usr/bin/env bash
# Runs the Windows test programs under Wine on a virtual display. Prints one line
# "RESULT label passed failed" per program. Called by scripts/test.sh.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
logdir=${1:-$root/build/logs}
mkdir -p "$logdir"
if [ -z "${TOLVANE_IN_XVFB:-}" ]; then
  export TOLVANE_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
# The tests' own prefix, so what they leave in the registry never meets the user's runs.
export TOLVANE_WINEPREFIX="$root/build/wineprefix-tests"
. "$root/scripts/wine-env.sh"
# The locale checks expect Windows' United States locale, which Wine takes from C.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
bin="$root/build/windows"

# Every program must run on a clean Windows: only Windows' own DLLs may be imported.
ok=0; bad=0
for exe in "$bin"/*.exe "$bin"/dist/*.exe; do
  [ -f "$exe" ] || continue
  foreign=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/{print tolower($3)}' |
            grep -E 'libstdc|libgcc|libwinpthread|mingw' || true)
  if [ -n "$foreign" ]; then
    echo "$(basename "$exe") imports non-Windows DLLs: $foreign" >>"$logdir/wine-imports.log"
    bad=$((bad + 1))
  else
    ok=$((ok + 1))
  fi
done
echo "RESULT wine-imports $ok $bad"
wine_prefix_ready
for exe in contract_tests win32_tests e2e_tests; do
  [ -f "$bin/$exe.exe" ] || continue
  log="$logdir/wine-$exe.log"
  timeout 900 "$WINE" "$bin/$exe.exe" >"$log" 2>&1
  wine_gtest_result "wine-$exe" "$log" $?
done
"$WINESERVER" -k 2>/dev/null || true
# Every window of both programs at 96, 144 and 192 DPI, in a prefix of its own.
"$root/tests/dpi/dpi-tests.sh" "$logdir"
