#!/bin/sh
# Installs what is missing, builds gltriangle (against Qt 6 and Qt 5), its
# peers and the benchmark, and measures them all on a virtual display.
# Writes bench/results.md and bench/ratios.png.
# Usage: scripts/bench.sh [--runs N] [--bus-only] | --build-only
set -eu
qt=6
. "$(dirname "$0")/common.sh"

install_missing $build_packages qtbase5-dev xvfb openbox libx11-dev libxtst-dev \
    libglfw3-dev libsdl2-dev freeglut3-dev libqt5opengl5-dev gnuplot-nox
bench_dir=$root/build-bench
build_dir=$bench_dir
build -DGLTRIANGLE_BENCH=ON
# gltriangle against Qt 5 as well, the program alone.
qt=5
build_dir=$root/build-bench-qt5
build -DBUILD_TESTING=OFF
[ "${1:-}" = --build-only ] && exit 0

# A desktop's session bus, with its accessibility bus.
install_missing dbus-daemon dbus-bin at-spi2-core
peers=$bench_dir/bench
LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb "$peers/gltriangle-bench" "$@" --out "$root/bench" \
    glx="$peers/peer-glx" gltriangle="$bench_dir/gltriangle" \
    gltriangle-qt5="$build_dir/gltriangle" glfw="$peers/peer-glfw" sdl2="$peers/peer-sdl2" \
    freeglut="$peers/peer-freeglut" qglwidget="$peers/peer-qglwidget"
