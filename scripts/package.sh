#!/bin/sh
# Makes the Debian package of gltriangle from debian/ as a build daemon
# would, in a fresh root of SUITE (this machine's own release by default)
# with only the Build-Depends installed; checks it there with that release's
# lintian and validators, and tests it with autopkgtest in a second fresh
# root (scripts/fresh-machine.sh --package). Everything ends up in
# build-deb/SUITE/, made afresh. Needs root.
# Usage: scripts/package.sh [SUITE]       (bookworm or trixie)
set -eu
. "$(dirname "$0")/common.sh"

[ $# -le 1 ] || usage_error "scripts/package.sh [SUITE]"
suite=${1:-$(. /etc/os-release && echo "${VERSION_CODENAME:-}")}
case $suite in
bookworm | trixie) ;;
*) usage_error "scripts/package.sh [SUITE]" ;;
esac
exec "$(dirname "$0")/fresh-machine.sh" --package "$suite"
