#!/usr/bin/env bash
# Installs what the builds and tests need on a Debian machine; quiet when all is there.
set -euo pipefail
need=()
have() { command -v "$1" >/dev/null 2>&1; }
have cmake || need+=(cmake)
have ninja || need+=(ninja-build)
have g++ || need+=(g++)
[ -f /usr/src/googletest/CMakeLists.txt ] || need+=(googletest)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
have x86_64-w64-mingw32-g++-posix || need+=(g++-mingw-w64-x86-64-posix)
have x86_64-w64-mingw32-windres || need+=(binutils-mingw-w64-x86-64)
[ -x /usr/lib/wine/wine64 ] || need+=(wine64 wine)
have Xvfb || need+=(xvfb)
have xvfb-run || need+=(xvfb)
have xauth || need+=(xauth)
have xwininfo || need+=(x11-utils)
# The run command's screenshot is taken with ImageMagick's import; a convert of another
# package says nothing about it.
case "$(import -version 2>/dev/null || true)" in
  *ImageMagick*) ;;
  *) need+=(imagemagick) ;;
esac
have chromium || need+=(chromium)  # the help page is checked in a real browser
have optipng || need+=(optipng)  # the help page's pictures (scripts/help-pictures.sh)
have zip || need+=(zip)        # the release (scripts/release.sh)
have unzip || need+=(unzip)    # and its test, which unpacks it
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  log=$(mktemp)
  if ! { apt-get update -qq && apt-get install -y -qq "${need[@]}"; } >"$log" 2>&1; then
    cat "$log"; rm -f "$log"; exit 1
  fi
  rm -f "$log"
fi
