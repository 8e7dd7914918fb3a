#!/bin/sh
# Installs what is missing, builds gltriangle, its peers and the benchmark,
# and measures them all on a virtual display. Writes bench/results.md and
# bench/ratios.png.
# Usage: scripts/bench.sh [--runs N] | --build-only
set -eu
qt=6
. "$(dirname "$0")/common.sh"

install_missing $build_packages xvfb openbox libx11-dev libxtst-dev \
    libglfw3-dev libsdl2-dev freeglut3-dev libqt5opengl5-dev gnuplot-nox
build_dir=$root/build-bench
build -DGLTRIANGLE_BENCH=ON
[ "${1:-}" = --build-only ] && exit 0

peers=$build_dir/bench
LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb "$peers/gltriangle-bench" "$@" --out "$root/bench" \
    glx="$peers/peer-glx" gltriangle="$build_dir/gltriangle" glfw="$peers/peer-glfw" \
    sdl2="$peers/peer-sdl2" freeglut="$peers/peer-freeglut" qglwidget="$peers/peer-qglwidget"
