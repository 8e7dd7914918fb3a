#!/bin/sh
# Installs what is missing and makes a .deb of gltriangle, built with Debian's
# hardening flags, in build-deb/, made afresh.
# Usage: scripts/package.sh [--qt5]
set -eu
. "$(dirname "$0")/common.sh"

qt=$(qt_option "scripts/package.sh [--qt5]" "$@")
install_missing "$(build_packages "$qt")" dpkg-dev file
build_dir=$(project_root)/build-deb
# From scratch: a folder left by the other toolkit's package keeps that
# toolkit's generated sources, and its package.
rm -rf "$build_dir"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
build "$qt" "$build_dir" -DBUILD_TESTING=OFF \
    -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
(cd "$build_dir" && cpack -G DEB)

# CPack's debug-symbols package lists its files in md5sums under their staging
# path, leaves them executable and has no documentation: made again with the
# right sums, plain files and the documentation folder pointing at gltriangle's.
for ddeb in "$build_dir"/gltriangle-dbgsym_*.ddeb; do
    tree=$build_dir/dbgsym-tree
    rm -rf "$tree"
    dpkg-deb -R "$ddeb" "$tree"
    find "$tree/usr/lib/debug" -type f -exec chmod 0644 {} +
    mkdir -p "$tree/usr/share/doc"
    ln -s gltriangle "$tree/usr/share/doc/gltriangle-dbgsym"
    (cd "$tree" && find usr -type f -exec md5sum {} +) >"$tree/DEBIAN/md5sums"
    dpkg-deb --root-owner-group --build "$tree" "$ddeb" >/dev/null
done
ls "$build_dir"/gltriangle_*.deb "$build_dir"/gltriangle-dbgsym_*.ddeb
