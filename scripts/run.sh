#!/bin/sh
# Installs what is missing, builds and opens the window. With no display, the
# program runs on a virtual one instead: its window is saved as a screenshot,
# then closed with Escape.
# Usage: scripts/run.sh [--qt5]
set -eu
. "$(dirname "$0")/common.sh"

qt=$(qt_option "scripts/run.sh [--qt5]" "$@")
root=$(project_root)
build_dir=$(build_dir "$qt")
program=$build_dir/gltriangle
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    install_missing "$(build_packages "$qt")"
    build "$qt" "$build_dir" -DBUILD_TESTING=OFF
    exec "$program"
fi

install_missing "$(build_packages "$qt")" xvfb xdotool imagemagick
build "$qt" "$build_dir" -DBUILD_TESTING=OFF
echo "No display found: running gltriangle on a virtual display instead."
state=$build_dir/run-display
shot=$build_dir/gltriangle.png
displays=$root/tests/display.sh
sh "$displays" xvfb "$state" >/dev/null
trap 'sh "$displays" stop "$state"' EXIT
DISPLAY=:$(cat "$state/display")
export DISPLAY

"$program" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
# The first frame is there once the triangle's middle, (100, 100) from the
# bottom-left, shows red.
tries=0
until import -window "$window" "$shot" 2>/dev/null &&
    [ "$(convert "$shot" -format '%[hex:p{100,499}]' info:)" = FF0000 ]; do
    tries=$((tries + 1))
    if [ $tries -ge 100 ]; then
        echo "The window did not show the triangle." >&2
        kill "$pid"
        exit 1
    fi
    sleep 0.1
done
echo "Screenshot of the window saved to $shot"
xdotool mousemove --window "$window" 400 300 key Escape
status=0
wait "$pid" || status=$?
echo "gltriangle closed with Escape, exit status $status"
exit "$status"
