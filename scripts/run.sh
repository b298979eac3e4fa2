#!/usr/bin/env bash
# The run command: installs what is missing, builds the program folder dist/ and starts
# Tolvane.exe from it under Wine, in the project's own prefix.
#  - With a display ($DISPLAY set), the window appears on it; stop with Ctrl+C here or
#    "Exit" in the program.
#  - Without one, it runs on a virtual display inside Wine's own desktop, saves a
#    screenshot as build/screenshot.png, and stays up until you press Enter (or run
#    scripts/run.sh --stop).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. "$root/scripts/wine-env.sh"
pidfile="$root/build/run.pids"

stop() {
  if [ -f "$pidfile" ]; then
    while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$pidfile"
    rm -f "$pidfile"
  fi
  "$WINESERVER" -k 2>/dev/null || true
}
if [ "${1:-}" = "--stop" ]; then stop; echo "Stopped."; exit 0; fi

"$root/scripts/deps.sh" || exit 1
mkdir -p "$root/build/logs"
echo "Building dist/ ..."
if ! { cmake -S "$root" -B "$root/build/run" -G Ninja \
         -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DDIST_DIR="$root/dist" \
         >"$root/build/logs/run-configure.log" 2>&1 &&
       cmake --build "$root/build/run" --target Tolvane Shutdown -j2 >"$root/build/logs/run-build.log" 2>&1; }; then
  echo "Build failed; see build/logs/run-build.log"; tail -n 30 "$root/build/logs/run-build.log"; exit 1
fi
[ -f "$root/dist/Tolvane.htm" ] || true
echo "Program folder: $root/dist"

# In the prefix, dist/ is the folder C:\Tolvane, where a user would unpack the program
# (a top-level folder on the system drive, as the program itself recommends).
link_program_folder() {
  mkdir -p "$WINEPREFIX/drive_c"
  ln -sfn "$root/dist" "$WINEPREFIX/drive_c/Tolvane"
}
program='C:\Tolvane\Tolvane.exe'

if [ -n "${DISPLAY:-}" ]; then
  wine_prefix_ready
  link_program_folder
  echo "Starting $program (dist/) on $DISPLAY (Ctrl+C or \"Exit\" stops it) ..."
  cd "$root/dist" && exec "$WINE" "$program" "$@"
fi

# No display: a virtual one of our own, with Wine's desktop on it (title bars and the
# notification area are drawn by Wine there).
stop
for n in $(seq 90 120); do [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }; done
Xvfb "$display" -screen 0 1024x700x24 -nolisten tcp >/dev/null 2>&1 &
echo $! >"$pidfile"
export DISPLAY=$display
sleep 1
wine_prefix_ready
link_program_folder
(cd "$root/dist" && exec "$WINE" explorer /desktop=Tolvane,1024x700 "$program" "$@") >/dev/null 2>&1 &
echo $! >>"$pidfile"
shot="$root/build/screenshot.png"
rm -f "$shot"
# Wait for the main window (its title bar text is drawn inside the desktop, so look for
# the program's own X window by name), then let it paint.
for _ in $(seq 1 60); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Tolvane": ("tolvane.exe"'; then break; fi
  sleep 0.5
done
sleep 3
import -window root "$shot" 2>"$root/build/logs/run-screenshot.log"
if [ -f "$shot" ]; then
  echo "Screenshot of the main window on Wine's desktop: $shot"
else
  echo "No screenshot could be taken (see build/logs/run-screenshot.log)."
fi
echo "Tolvane is running on the virtual display $display."
echo "Press Enter to stop it (or run: scripts/run.sh --stop)."
if [ -t 0 ]; then read -r _; stop; echo "Stopped."; fi
