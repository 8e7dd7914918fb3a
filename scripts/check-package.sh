#!/bin/sh
# Checks a built package as Debian and the desktop would: lintian on the
# upload (source and binaries) with no error and no warning, and the desktop
# entries (with their icons) and AppStream metadata that its binaries install.
# Usage: scripts/check-package.sh PACKAGE.changes
set -eu
. "$(dirname "$0")/common.sh"

usage="scripts/check-package.sh PACKAGE.changes"
[ $# -eq 1 ] || usage_error "$usage"
case $1 in
*.changes) changes=$1 ;;
*) usage_error "$usage" ;;
esac
install_missing lintian desktop-file-utils appstream
lintian --display-info --display-experimental --pedantic --fail-on error,warning "$changes"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
# The binaries are the .deb files in the upload's file list.
sed -n 's/^ [0-9a-f]\{32\} [0-9]* [^ ]* [^ ]* \(.*[.]deb\)$/\1/p' "$changes" | while read -r deb; do
    dpkg-deb -x "$(dirname "$changes")/$deb" "$tree"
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
