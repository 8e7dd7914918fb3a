#!/bin/sh
# Builds (or finds) every cache that the Windows and ARM runs of .ci/run use:
# the toolkit and Mesa for 64- and 32-bit Windows, and the sysroots of the
# cross builds. With --install-only, installs what those builds need and
# stops; a run after that installs nothing, so that it can go on beside
# other scripts without two apt-get runs at once (apt-get update does not
# wait for another's lock).
# Usage: scripts/caches.sh [--install-only]
set -eu
scripts=$(dirname "$0")
stop=--cache-only
sysroot=--sysroot-only
case "${1:-}" in
"") ;;
--install-only) stop=--install-only sysroot=--install-only ;;
*)
    echo "usage: scripts/caches.sh [--install-only]" >&2
    exit 2
    ;;
esac

# The sysroots first: they take seconds, the toolkits minutes.
"$scripts/cross.sh" --arm64 "$sysroot"
"$scripts/cross.sh" --arm64 --qt5 "$sysroot"
"$scripts/cross.sh" --armhf "$sysroot"
"$scripts/cross.sh" --armhf --qt5 "$sysroot"
"$scripts/cross.sh" --amd64 --qt5 --gles "$sysroot"
"$scripts/windows.sh" "$stop"
"$scripts/windows.sh" --i686 "$stop"
