#!/bin/sh
# Installs what is missing, builds and runs every test on a virtual display.
# Usage: scripts/test.sh [--qt5]
set -eu
qt=6
[ "${1:-}" = --qt5 ] && qt=5
. "$(dirname "$0")/common.sh"

install_missing $build_packages xvfb libx11-dev libxtst-dev
build
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"
