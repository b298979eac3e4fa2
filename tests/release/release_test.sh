#!/usr/bin/env bash
# The release's packing, on the programs the Windows tree already built (with the same
# flags as a release build): two packs give the same zip byte for byte, whatever the
# time zone and umask; the zip holds one folder Tolvane-<version>/ with exactly the
# program folder's files and a SHA256SUMS that sha256sum -c accepts (and refuses once a
# file is changed); the programs carry no link time and no build path, and their version
# records read the file VERSION. Prints what failed; exits 1 then.
#   tests/release/release_test.sh [WINDOWS_BUILD_DIR]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build/windows}" && pwd)
version=$(tr -d '[:space:]' <"$root/VERSION")
name="Tolvane-$version"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bad=0
fail() { echo "release test: $*"; bad=1; }

# Two packs of the same programs, in another time zone and with another umask.
"$root/scripts/release.sh" --pack "$build" "$work/a" || fail "the first pack failed"
(umask 077 && TZ=Pacific/Kiritimati "$root/scripts/release.sh" --pack "$build" "$work/b") ||
  fail "the second pack failed"
zip_a="$work/a/$name.zip"
[ -f "$zip_a" ] || { fail "no $name.zip"; exit 1; }
cmp -s "$zip_a" "$work/b/$name.zip" || fail "two packs of the same programs differ"
(cd "$work/a" && sha256sum --quiet -c "$name.zip.sha256") || fail "the zip's .sha256 does not check"

# One top-level folder holding exactly the program folder's files and SHA256SUMS.
listed=$(unzip -Z1 "$zip_a" | LC_ALL=C sort)
expected=$( { sed "s|^|$name/|" "$build/program-files.txt"; echo "$name/SHA256SUMS"; } | LC_ALL=C sort)
[ "$(grep -v '/$' <<<"$listed")" = "$expected" ] ||
  fail "the zip's files are not the program folder's:"$'\n'"$listed"
[ -z "$(grep -v "^$name/" <<<"$listed")" ] || fail "entries outside $name/: $listed"
for needed in Tolvane.exe Shutdown.exe Tolvane.htm; do
  grep -qx "$name/$needed" <<<"$listed" || fail "$needed is not in the zip"
done

mkdir -p "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$zip_a") || fail "the zip does not unpack"
folder="$work/unpacked/$name"
(cd "$folder" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS fails in the zip"
[ "$(wc -l <"$folder/SHA256SUMS")" -eq "$(wc -l <"$build/program-files.txt")" ] ||
  fail "SHA256SUMS does not have one line a file"
# A changed file is caught.
printf 'x' >>"$folder/Tolvane.htm"
if (cd "$folder" && sha256sum --quiet -c SHA256SUMS >/dev/null 2>&1); then
  fail "SHA256SUMS accepts a changed Tolvane.htm"
fi

# What the programs carry: no link time, no build path, the version of VERSION.
for exe in Tolvane Shutdown; do
  file="$folder/$exe.exe"
  stamp=$(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's|^Time/Date[[:space:]]*||p')
  [ "$stamp" = "Thu Jan  1 00:00:00 1970" ] || fail "$exe.exe has a link time ($stamp)"
  for path in "$root" "$build"; do
    if grep -qaF "$path" "$file"; then fail "$exe.exe holds the build path $path"; fi
  done
  record=$(x86_64-w64-mingw32-windres -i "$file" -O rc 2>/dev/null)
  quad=$(sed 's/\./,/g; s/\(.\),\(.\),\(.\)\(.\)/\1,\2,\3,\4/' <<<"$version")
  grep -q "FILEVERSION ${quad//,/, }\$" <<<"$record" || fail "$exe.exe's FILEVERSION is not $quad"
  grep -q "VALUE \"ProductVersion\", \"$version\"" <<<"$record" ||
    fail "$exe.exe's ProductVersion is not $version"
  grep -q "version=\"${quad//,/.}\"" <<<"$(strings -a "$file")" ||
    fail "$exe.exe's manifest does not name version ${quad//,/.}"
done

[ "$bad" = 0 ] && echo "release test: passed"
exit "$bad"
