#!/bin/sh
# Checks built packages as Debian and the desktop would: lintian with no error
# and no warning, and the desktop entries (with their icons) and AppStream
# metadata they install.
# Usage: scripts/check-package.sh PACKAGE.deb [PACKAGE-dbgsym.ddeb ...]
set -eu
. "$(dirname "$0")/common.sh"

install_missing lintian desktop-file-utils appstream
lintian --display-info --display-experimental --pedantic --fail-on error,warning "$@"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
for package in "$@"; do
    dpkg-deb -x "$package" "$tree"
done
for entry in "$tree"/usr/share/applications/*.desktop; do
    echo "desktop-file-validate ${entry#"$tree"}"
    # It exits 0 on warnings and hints: any word from it counts.
    report=$(desktop-file-validate "$entry" 2>&1) || true
    if [ -n "$report" ]; then
        echo "$report" >&2
        exit 1
    fi
    icon=$(sed -n 's/^Icon=//p' "$entry")
    if [ ! -f "$tree/usr/share/icons/hicolor/scalable/apps/$icon.svg" ]; then
        echo "${entry#"$tree"}: its icon $icon is not in the package" >&2
        exit 1
    fi
done
for metainfo in "$tree"/usr/share/metainfo/*.xml; do
    echo "appstreamcli validate ${metainfo#"$tree"}"
    appstreamcli validate --no-net "$metainfo"
done
