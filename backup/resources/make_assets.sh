#!/usr/bin/env bash
# Regenerates the program's pictures with ImageMagick: the icon (a blue disk with a
# yellow arrow, 16/20/24/32/48 px) and the soft gradient behind the About window.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 48x48 xc:none \
  -fill '#1F5FAF' -stroke '#0B2F66' -strokewidth 2 -draw 'roundrectangle 3,5 44,44 6,6' \
  -fill '#DDE8F6' -stroke none -draw 'rectangle 11,7 36,19' \
  -fill '#1F5FAF' -draw 'rectangle 29,9 33,17' \
  -fill '#FFD23F' -stroke '#8A6A00' -strokewidth 1 \
  -draw 'polygon 24,23 36,33 29,33 29,41 19,41 19,33 12,33' \
  "$tmp/48.png"
convert "$tmp/48.png" -resize 32x32 "$tmp/32.png"
convert "$tmp/48.png" -resize 16x16 "$tmp/16.png"
# 20 and 24 too: the title bar and the tray ask for those at 125 % and 150 % scaling.
for size in 20 24; do convert "$tmp/48.png" -resize ${size}x${size} "$tmp/$size.png"; done
convert "$tmp/16.png" "$tmp/20.png" "$tmp/24.png" "$tmp/32.png" "$tmp/48.png" tolvane.ico
# Stretched over the About window, so a small picture is enough: a cream field (the
# labels' background colour, 0xE4F6FB) inside a soft blue frame.
convert -size 96x62 gradient:'#8FB4E3'-'#3F6FB5' \
  -fill '#FBF6E4' -stroke '#2F5C9E' -strokewidth 1 -draw 'rectangle 4,4 91,57' \
  -type TrueColor BMP3:about.bmp

# The tray's three states: the program's picture with a badge in its lower right corner,
# at every size the notification area asks for (16 at 100 %, 20, 24, 32 and 48 at
# higher DPI settings). Good: a green tick. Attention: an amber triangle with "!".
# Running: a blue disk with a white circling arrow.
base() {
  convert -size 48x48 xc:none \
    -fill '#1F5FAF' -stroke '#0B2F66' -strokewidth 2 -draw 'roundrectangle 3,5 44,44 6,6' \
    -fill '#DDE8F6' -stroke none -draw 'rectangle 11,7 36,19' \
    -fill '#1F5FAF' -draw 'rectangle 29,9 33,17' \
    -fill '#FFD23F' -stroke '#8A6A00' -strokewidth 1 \
    -draw 'polygon 20,23 30,31 24,31 24,37 16,37 16,31 10,31' \
    "$1"
}
base "$tmp/base.png"
convert "$tmp/base.png" \
  -fill '#2E9E3E' -stroke '#FFFFFF' -strokewidth 2 -draw 'circle 35,35 35,22' \
  -fill none -stroke '#FFFFFF' -strokewidth 4 -draw 'polyline 28,35 33,40 42,29' \
  "$tmp/good.png"
convert "$tmp/base.png" \
  -fill '#F5A300' -stroke '#FFFFFF' -strokewidth 2 -draw 'polygon 35,20 48,46 22,46' \
  -fill '#3A2600' -stroke none -draw 'rectangle 33,27 37,38' -draw 'rectangle 33,40 37,44' \
  "$tmp/attention.png"
convert "$tmp/base.png" \
  -fill '#2F7FD8' -stroke '#FFFFFF' -strokewidth 2 -draw 'circle 35,35 35,22' \
  -fill none -stroke '#FFFFFF' -strokewidth 3 -draw 'arc 28,28 42,42 200,110' \
  -fill '#FFFFFF' -stroke none -draw 'polygon 27,32 33,35 26,38' \
  "$tmp/running.png"
for state in good attention running; do
  for size in 16 20 24 32; do convert "$tmp/$state.png" -resize ${size}x${size} "$tmp/$state-$size.png"; done
  convert "$tmp/$state-16.png" "$tmp/$state-20.png" "$tmp/$state-24.png" "$tmp/$state-32.png" \
    "$tmp/$state.png" "tray_$state.ico"
done
