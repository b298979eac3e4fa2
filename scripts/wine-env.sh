# Sourced: the project's own Wine, in a prefix inside the build folder (never ~/.wine).
root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX="${TOLVANE_WINEPREFIX:-$root/build/wineprefix}"
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko installer prompts when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver)

# Creates the prefix on first use, with the drives the contract tests expect.
wine_prefix_ready() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$WINE" wineboot -i >/dev/null 2>&1 || true
    "$WINESERVER" -w
  fi
  if [ -x "$root/tests/wine/setup-prefix.sh" ]; then
    "$root/tests/wine/setup-prefix.sh" >/dev/null 2>&1 || true
  fi
}

# Reads a GoogleTest program's log and its exit status; prints "RESULT label passed failed"
# (a program that failed without saying so, a crash or a time-out, counts as one failure).
wine_gtest_result() {  # label, log, exit status
  local p f
  p=$(grep -E '^\[  PASSED  \] [0-9]+ test' "$2" | tail -n1 | awk '{print $4}')
  f=$(grep -E '^\[  FAILED  \] [0-9]+ test' "$2" | tail -n1 | awk '{print $4}')
  p=${p:-0}; f=${f:-0}
  if [ "$3" -ne 0 ] && [ "$f" -eq 0 ]; then f=1; fi
  echo "RESULT $1 $p $f"
}
