#!/usr/bin/env bash
# Regenerates the program's pictures with ImageMagick: the icon (a blue disk with a
# yellow arrow, 16/32/48 px) and the soft gradient behind the About window.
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
convert "$tmp/16.png" "$tmp/32.png" "$tmp/48.png" tolvane.ico
# Stretched over the About window, so a small picture is enough: a cream field (the
# labels' background colour, 0xE4F6FB) inside a soft blue frame.
convert -size 96x62 gradient:'#8FB4E3'-'#3F6FB5' \
  -fill '#FBF6E4' -stroke '#2F5C9E' -strokewidth 1 -draw 'rectangle 4,4 91,57' \
  -type TrueColor BMP3:about.bmp
