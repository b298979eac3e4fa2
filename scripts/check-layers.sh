#!/usr/bin/env bash
# The layer check: the folders of backup/ stand on each other one way only,
# <windows.h> comes in only through the two Win32 rooms, and the programs' code never
# includes the tests' code. Prints each offending include as file:line and exits 1 when
# there is one. Tests (*_test.cpp and tests/) may include anything.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

# The floors of backup/, bottom first; folders on one floor are siblings and may not
# include each other.
floor_of() {
  case "$1" in
    core) echo 1 ;;
    list) echo 2 ;;
    engine) echo 3 ;;
    listmgmt | schedule | report) echo 4 ;;
    startup) echo 5 ;;
    .) echo 6 ;;  # main_win32.cpp
    *) echo 0 ;;
  esac
}

bad=0
complain() { echo "layer check: $1"; bad=1; }

while IFS= read -r file; do
  case "$file" in *_test.cpp | *_test.h) continue ;; esac
  rel=${file#backup/}
  from=$(dirname "$rel")
  from=${from%%/*}
  ffloor=$(floor_of "$from")
  [ "$ffloor" = 0 ] && complain "$file: backup/$from is on no floor"
  while IFS=: read -r line text; do
    to=$(sed -E 's|.*"backup/([^/"]+)/.*|\1|' <<<"$text")
    [ "$to" = "$from" ] && continue
    tfloor=$(floor_of "$to")
    if [ "$tfloor" = 0 ]; then
      complain "$file:$line: includes backup/$to, which is on no floor: $text"
    elif [ "$tfloor" -ge "$ffloor" ]; then
      if [ "$tfloor" = "$ffloor" ]; then why="a sibling"; else why="a floor above"; fi
      complain "$file:$line: backup/$from includes $why (backup/$to): $text"
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"backup/' "$file" | cut -d: -f1,2- )
done < <(find backup -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

# <windows.h> only in the rooms that speak Win32.
while IFS=: read -r file line text; do
  case "$file" in
    common/platform/win32/* | common/ui/win32/*) ;;
    *) complain "$file:$line: <windows.h> outside the Win32 rooms: $text" ;;
  esac
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<windows\.h>' \
           --include='*.cpp' --include='*.h' common backup shutdown tests 2>/dev/null)

# The programs never build in the tests' own code (the fakes, the window driver, which
# knows the backup program's registry key and Run value); tests and their fixtures may.
while IFS=: read -r file line text; do
  case "$file" in *_test.cpp | *_test.h | *_fixture.h) continue ;; esac
  complain "$file:$line: the programs' code includes the tests' code: $text"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"tests/' \
           --include='*.cpp' --include='*.h' common backup shutdown 2>/dev/null)

if [ "$bad" = 0 ]; then echo "layer check: passed"; fi
exit "$bad"
