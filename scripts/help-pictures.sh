#!/usr/bin/env bash
# Takes the help page's pictures of the real programs under Wine and writes them, small
# and stripped, into backup/report/help/ (the build copies that folder beside Tolvane.htm
# and the release packs it). The pictures are committed: run this again only when a window
# the page shows has changed. It builds the Windows tree (build/windows), runs
# help_pictures.exe (tests/e2e/pictures/) on a virtual screen in a Wine prefix of its own,
# build/wineprefix-pictures, and keeps a picture only when its pixels changed, so that a
# run over unchanged windows leaves git with nothing to commit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ -z "${TOLVANE_PICTURES_IN_XVFB:-}" ]; then
  "$root/scripts/deps.sh"
  cmake -S "$root" -B "$root/build/windows" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DDIST_DIR="$root/build/windows/dist" >/dev/null
  cmake --build "$root/build/windows" --target help_pictures Tolvane >/dev/null
  export TOLVANE_PICTURES_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
export TOLVANE_WINEPREFIX="$root/build/wineprefix-pictures"
. "$root/scripts/wine-env.sh"
# The United States locale, as the tests use, so that dates read the same on every run.
export LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=UTC
wine_prefix_ready

raw="$root/build/help-pictures"
rm -rf "$raw"
mkdir -p "$raw"
status=0
timeout 600 "$WINE" "$root/build/windows/help_pictures.exe" \
  "$root/build/windows/dist/Tolvane.exe" "$raw" || status=$?
"$WINESERVER" -k 2>/dev/null || true

out="$root/backup/report/help"
mkdir -p "$out"
for name in main-window folder-picker failure-window report version-window \
            tray-good tray-attention; do
  [ -s "$raw/$name.png" ] || { echo "help-pictures: $name.png was not taken" >&2; status=1; }
done
for png in "$raw"/*.png; do
  [ -f "$png" ] || continue
  name=$(basename "$png")
  # Windows' flat colours fit a palette: 8 bits keep them sharp at a third of the size.
  convert "$png" -strip -colors 256 PNG8:"$raw/small-$name"
  optipng -quiet -o2 "$raw/small-$name"
  if [ -f "$out/$name" ] && compare -metric AE "$out/$name" "$raw/small-$name" null: 2>/dev/null; then
    echo "unchanged: help/$name"
  else
    cp "$raw/small-$name" "$out/$name"
    echo "written:   help/$name ($(stat -c %s "$out/$name") bytes)"
  fi
done
exit "$status"
