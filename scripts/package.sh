#!/bin/sh
# Installs what is missing and makes a .deb of gltriangle, built with Debian's
# hardening flags, in build-deb/.
# Usage: scripts/package.sh [--qt5]
set -eu
qt=6
[ "${1:-}" = --qt5 ] && qt=5
. "$(dirname "$0")/common.sh"

install_missing $build_packages dpkg-dev file
build_dir=$root/build-deb
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -B "$build_dir" -S "$root" -DQT_MAJOR_VERSION="$qt" -DBUILD_TESTING=OFF \
    -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build_dir" --parallel "$(nproc)"
(cd "$build_dir" && cpack -G DEB)
ls "$build_dir"/gltriangle_*.deb
