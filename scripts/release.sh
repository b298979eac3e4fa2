#!/usr/bin/env bash
# Makes the release a user downloads: dist/release/Tolvane-<version>.zip and beside it
# Tolvane-<version>.zip.sha256. The zip holds one folder, Tolvane-<version>/, with the
# two programs, every file of the help page and SHA256SUMS.
#
# The programs are built in a clean build folder of their own (build/release), and the
# zip is the same byte for byte on every run from the same commit: the programs carry no
# build path or time (cmake/windows.cmake), and the zip's entries go in sorted, with fixed
# modes, no extra attributes, and the time of the commit (or SOURCE_DATE_EPOCH when set).
#
#   scripts/release.sh                        build clean, then pack into dist/release
#   scripts/release.sh --pack BUILD_DIR OUT   pack what BUILD_DIR already built into OUT
#                                             (the release test packs the Windows tree)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

version=$(tr -d '[:space:]' <"$root/VERSION")
name="Tolvane-$version"

# The time every entry of the zip carries.
release_epoch() {
  if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
  elif git -C "$root" rev-parse --verify -q HEAD >/dev/null 2>&1; then
    git -C "$root" log -1 --format=%ct HEAD
  else
    echo 315532800  # 1980-01-01, the first time a zip entry can hold
  fi
}

# Packs the program folder of a built Windows tree into OUT/<name>.zip and its .sha256.
pack() {  # build_dir out_dir
  local build=$1 out=$2
  local list="$build/program-files.txt"
  [ -f "$list" ] || { echo "release: $list is missing: is $build a Windows build tree?" >&2; return 1; }
  local dist
  dist=$(sed -n 's/^DIST_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")
  [ -d "$dist" ] || { echo "release: the program folder $dist is missing" >&2; return 1; }

  local stage="$build/release-stage"
  rm -rf "$stage"
  mkdir -p "$stage/$name"
  local rel
  while IFS= read -r rel; do
    [ -n "$rel" ] || continue
    [ -f "$dist/$rel" ] || { echo "release: $dist/$rel was not built" >&2; return 1; }
    install -D -m 644 "$dist/$rel" "$stage/$name/$rel"
  done <"$list"
  # One line a file, as sha256sum -c reads it, run inside the folder.
  (cd "$stage/$name" && find . -type f ! -path ./SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort |
     while IFS= read -r rel; do sha256sum -- "$rel"; done >SHA256SUMS)
  chmod 644 "$stage/$name/SHA256SUMS"
  find "$stage/$name" -type d -exec chmod 755 {} +

  local epoch
  epoch=$(release_epoch)
  find "$stage/$name" -exec touch -h -d "@$epoch" {} +
  mkdir -p "$out"
  rm -f "$out/$name.zip" "$out/$name.zip.sha256"
  # zip writes local times: in UTC they read the same on every machine. -X leaves out
  # the owner and the extra time fields; the names come in sorted, folders included.
  (cd "$stage" && find "$name" | LC_ALL=C sort |
     TZ=UTC zip -X -q -9 -@ "$out/$name.zip")
  (cd "$out" && sha256sum "$name.zip" >"$name.zip.sha256")
  rm -rf "$stage"
}

if [ "${1:-}" = "--pack" ]; then
  [ $# -eq 3 ] || { echo "usage: $0 --pack BUILD_DIR OUT_DIR" >&2; exit 2; }
  out=$(mkdir -p "$3" && cd "$3" && pwd)
  pack "$(cd "$2" && pwd)" "$out"
  exit 0
fi
[ $# -eq 0 ] || { echo "usage: $0 [--pack BUILD_DIR OUT_DIR]" >&2; exit 2; }

"$root/scripts/deps.sh"
if [ -n "$(git -C "$root" status --porcelain 2>/dev/null)" ]; then
  echo "release: warning: the work tree has changes that are not committed;" \
       "this zip cannot be made again from a commit." >&2
fi

build="$root/build/release"
logs="$root/build/logs"
mkdir -p "$logs"
rm -rf "$build"
echo "Building the programs in $build ..."
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DDIST_DIR="$build/dist" \
  >"$logs/release-configure.log" 2>&1 || { cat "$logs/release-configure.log"; exit 1; }
cmake --build "$build" --target Tolvane Shutdown >"$logs/release-build.log" 2>&1 ||
  { tail -n 40 "$logs/release-build.log"; exit 1; }

pack "$build" "$root/dist/release"
echo "Release: $root/dist/release/$name.zip"
cat "$root/dist/release/$name.zip.sha256"
