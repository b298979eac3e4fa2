#!/usr/bin/env bash
# Prepares the project's Wine prefix ($WINEPREFIX) for the contract tests; safe to run
# again. Drive N: is a folder of the prefix that Wine types as a network drive (value
# "n:"="network" under HKLM\Software\Wine\Drives, read by the mount manager when the
# Wine session starts) with the volume label SHARE; drive Q: is left unused.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver)

devices="$WINEPREFIX/dosdevices"
share="$WINEPREFIX/network-share"
mkdir -p "$devices" "$share"
if [ "$(readlink "$devices/n:" 2>/dev/null)" != "$share" ]; then
  rm -f "$devices/n:"
  ln -s "$share" "$devices/n:"
fi
rm -f "$devices/q:" "$devices/q::"
# Wine takes a drive's label from this file in its root.
printf 'SHARE' >"$share/.windows-label"

if ! grep -qi '^"n:"="network"' "$WINEPREFIX/system.reg" 2>/dev/null; then
  "$WINE" reg add 'HKLM\Software\Wine\Drives' /v n: /t REG_SZ /d network /f >/dev/null 2>&1
  # The mount manager reads the drive types when the session starts.
  "$WINESERVER" -w
fi
