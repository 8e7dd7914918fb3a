#!/bin/sh
# Makes the Debian package for Debian 12 and for Debian 13, each in a fresh
# root of its release as a build daemon would, checks it with that release's
# lintian and validators, and tests it there with autopkgtest: the installed
# program's hardening and its end-to-end scenarios on X11. Needs root.
# Usage: scripts/check-release.sh
set -eu
. "$(dirname "$0")/common.sh"

[ $# -eq 0 ] || usage_error "scripts/check-release.sh"
for suite in bookworm trixie; do
    "$(dirname "$0")/package.sh" "$suite"
done
