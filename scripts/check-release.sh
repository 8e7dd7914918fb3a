#!/bin/sh
# Makes the .deb with each toolkit and checks it as Debian would, then
# installs the Qt 6 one over any installed, checks its hardening and runs the
# end-to-end tests against it.
# Usage: scripts/check-release.sh
set -eu
. "$(dirname "$0")/common.sh"

cd "$(project_root)"
for qt in --qt5 ''; do
    # shellcheck disable=SC2086 # no option for Qt 6
    scripts/package.sh $qt
    scripts/check-package.sh build-deb/gltriangle_*.deb build-deb/gltriangle-dbgsym_*.ddeb
done
# Also over a package of the same version from an earlier run here, which
# apt would otherwise keep.
apt_get with_root install -y --reinstall ./build-deb/gltriangle_*.deb
scripts/check-hardening.sh /usr/bin/gltriangle
scripts/test.sh --installed /usr/bin/gltriangle
