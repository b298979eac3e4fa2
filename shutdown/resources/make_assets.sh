#!/usr/bin/env bash
# Regenerates the program's icon with ImageMagick: a red power symbol on a dark disk,
# 16/20/24/32/48 px.
set -euo pipefail
convert=${CONVERT:-convert}  # CONVERT names ImageMagick's convert when another one comes first on PATH
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$convert" -size 48x48 xc:none \
  -fill '#2B2F36' -stroke '#0E1014' -strokewidth 2 -draw 'circle 24,24 24,3' \
  -fill none -stroke '#E8453C' -strokewidth 5 -draw 'arc 12,13 36,37 -50,230' \
  -stroke '#E8453C' -strokewidth 5 -draw 'line 24,9 24,24' \
  "$tmp/48.png"
"$convert" "$tmp/48.png" -resize 32x32 "$tmp/32.png"
"$convert" "$tmp/48.png" -resize 16x16 "$tmp/16.png"
# 20 and 24 too: the title bar and the tray ask for those at 125 % and 150 % scaling.
for size in 20 24; do "$convert" "$tmp/48.png" -resize ${size}x${size} "$tmp/$size.png"; done
"$convert" "$tmp/16.png" "$tmp/20.png" "$tmp/24.png" "$tmp/32.png" "$tmp/48.png" shutdown.ico
