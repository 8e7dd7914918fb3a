#!/bin/sh
# Tries the README's commands as a new user meets them on a fresh Debian
# machine: makes a minimal Debian root of SUITE (debootstrap, minbase) from
# this machine's own mirror, gives it a user with sudo and a clone of this
# checkout, and runs as that user the run command, the test command and both
# with --qt5; with --desktops, then the tests on GNOME and KDE Plasma with
# both toolkits (scripts/test.sh --desktops [--qt5]); with --cross, then the
# ARM builds with the release's cross compilers and toolkit, run end to end
# under qemu-user (scripts/cross.sh --test); with --no-qt6-tests, the Qt 6
# test command's install step alone, for this machine's own release, whose
# Qt 6 tests run here. Then, with sudo taken away, both run commands again and each test
# command's install step, which must install nothing. Needs root. Caches the
# minimal root and the downloaded packages in GLTRIANGLE_FRESH_MACHINE_CACHE
# (default /var/cache/gltriangle-fresh-machine). With --bench, the root's
# user runs the benchmark instead, and its tables go to bench/SUITE.md here.
# With --package, the root makes the Debian package instead, as a build
# daemon would: only the Build-Depends installed (apt-get build-dep), then
# dpkg-buildpackage as the user; the release's own lintian and validators
# check it there (scripts/check-package.sh), another user builds it again to
# the same bytes, and autopkgtest tests it in a second fresh root. The
# packages, the build's files and autopkgtest's output go to build-deb/SUITE/
# here.
# Usage: scripts/fresh-machine.sh [--desktops] [--cross] [--no-qt6-tests] SUITE
#                                                       (bookworm or trixie)
#        scripts/fresh-machine.sh --bench SUITE [BENCHMARK OPTIONS]
#        scripts/fresh-machine.sh --package SUITE
set -eu
. "$(dirname "$0")/common.sh"

fail() {
    echo "fresh-machine: $*" >&2
    exit 1
}

# The package, as a build daemon makes it: the Build-Depends and nothing
# else installed, built by a user, then checked with the release's own
# lintian and validators.
build_package() {
    changes=gltriangle_$(version)_$(dpkg --print-architecture).changes
    echo "fresh-machine: $suite: the Build-Depends alone"
    apt_get in_chroot update
    apt_get in_chroot build-dep -y --no-install-recommends /home/user/gltriangle
    as_user dpkg-buildpackage -us -uc -jauto
    apt_get in_chroot install -y --no-install-recommends lintian desktop-file-utils appstream
    as_user scripts/check-package.sh "../$changes"
    rebuild_package
}

# The package built again from its source package by another user, in
# another folder, with another time zone and umask, a year and more later
# (faketime) and without its tests: each .deb the same, byte for byte. Where
# one differs, diffoscope says how.
rebuild_package() {
    apt_get in_chroot install -y --no-install-recommends faketime
    chroot "$target" useradd --create-home --uid 1001 --user-group --shell /bin/sh rebuilder
    install -d -o 1001 -g 1001 "$target/var/tmp/elsewhere"
    # The first user's home is their own (mode 0700 on Debian 13).
    install -o 1001 -g 1001 -m 0644 "$target"/home/user/gltriangle_*.dsc "$target"/home/user/gltriangle_*.tar.* \
        "$target/var/tmp/elsewhere"
    echo "fresh-machine: $suite: the package built again, elsewhere"
    setsid -w chroot --userspec=1001:1001 "$target" env -i HOME=/home/rebuilder USER=rebuilder \
        LOGNAME=rebuilder PATH=/usr/bin:/bin LANG=C.UTF-8 TZ=Pacific/Kiritimati \
        DEB_BUILD_OPTIONS=nocheck sh -c 'umask 002 && cd /var/tmp/elsewhere &&
            dpkg-source -x gltriangle_*.dsc tree >/dev/null &&
            cd tree && faketime -f +400d dpkg-buildpackage -us -uc -b -jauto' </dev/null
    for info in "$target"/home/user/*.buildinfo "$target"/var/tmp/elsewhere/*.buildinfo; do
        echo "fresh-machine: $suite: ${info#"$target"}: $(grep '^Build-Date:' "$info")"
    done
    differ=
    for deb in "$target"/home/user/*.deb; do
        again=$target/var/tmp/elsewhere/$(basename "$deb")
        if cmp -s "$deb" "$again"; then
            echo "fresh-machine: $suite: $(basename "$deb") built again is the same"
        else
            differ=1
            apt_get in_chroot install -y --no-install-recommends diffoscope-minimal
            in_chroot diffoscope "${deb#"$target"}" "${again#"$target"}" || true
        fi
    done
    [ -z "$differ" ] || fail "$suite: the package built again differs"
}

# The built package installed and tested by autopkgtest, the root its
# testbed, the tests run by the user.
test_package() {
    changes=gltriangle_$(version)_$(dpkg --print-architecture).changes
    apt_get in_chroot update
    apt_get in_chroot install -y --no-install-recommends autopkgtest
    in_chroot autopkgtest --user=user --output-dir=/tmp/autopkgtest "/tmp/packages/$changes" -- null
}

# The package's version, from its changelog.
version() {
    sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$(dirname "$0")/../debian/changelog"
}

# In a mount and pid namespace of its own, with the root's mounts: the
# commands of a new user, one after the other.
in_namespace() {
    target=$1
    shift
    trap 'umount -R "$target/var/cache/apt/archives" "$target/sys" "$target/dev" "$target/proc" 2>/dev/null || true' EXIT
    trap 'exit 143' TERM
    mount --rbind /dev "$target/dev"
    mount --rbind /sys "$target/sys"
    mount --bind "$archives" "$target/var/cache/apt/archives"

    # shellcheck disable=SC2317 # run through apt_get
    in_chroot() { chroot "$target" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
    as_user() {
        echo "fresh-machine: $suite, as a new user: $*"
        setsid -w chroot --userspec=1000:1000 "$target" env -i HOME=/home/user USER=user \
            LOGNAME=user PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
            sh -c 'cd ~/gltriangle && "$@"' - "$@" </dev/null
    }

    # A command run again as the user, without sudo: it must install nothing
    # and pass.
    second_run() {
        status=0
        as_user "$@" >"$target/tmp/second-run" 2>&1 || status=$?
        if grep '^Installing:' "$target/tmp/second-run"; then
            fail "a second $* wanted to install packages"
        elif [ $status -ne 0 ]; then
            cat "$target/tmp/second-run"
            fail "a second $* failed"
        fi
        echo "fresh-machine: $suite: a second $* installed nothing and passed"
    }

    case $mode in
    package)
        build_package
        return
        ;;
    autopkgtest)
        test_package
        return
        ;;
    esac

    echo "fresh-machine: $suite: sudo for the new user"
    apt_get in_chroot update
    apt_get in_chroot install -y --no-install-recommends sudo
    echo 'user ALL=(ALL) NOPASSWD: ALL' >"$target/etc/sudoers.d/user"

    if [ "$mode" = bench ]; then
        as_user scripts/bench.sh "$@"
        apt_get in_chroot autoclean
        return
    fi

    as_user scripts/run.sh
    if [ -n "$no_qt6_tests" ]; then
        as_user scripts/test.sh --install-only
    else
        as_user scripts/test.sh
    fi
    as_user scripts/run.sh --qt5
    as_user scripts/test.sh --qt5
    if [ -n "$desktops" ]; then
        as_user scripts/test.sh --desktops
        as_user scripts/test.sh --desktops --qt5
    fi
    if [ -n "$cross" ]; then
        as_user scripts/cross.sh --arm64 --test
        as_user scripts/cross.sh --armhf --test
        as_user scripts/cross.sh --armhf --qt5 --test
    fi

    # Everything is installed now: a second run asks for nothing. The test
    # command's own install step tells that without running the tests again.
    rm "$target/etc/sudoers.d/user"
    second_run scripts/run.sh
    second_run scripts/run.sh --qt5
    second_run scripts/test.sh --install-only
    second_run scripts/test.sh --install-only --qt5
    if [ -n "$desktops" ]; then
        second_run scripts/test.sh --install-only --desktops
        second_run scripts/test.sh --install-only --desktops --qt5
    fi
    # Keeps the package cache to the versions the mirror still has.
    apt_get in_chroot autoclean
    echo "fresh-machine: $suite: every command passed"
}

if [ "${1:-}" = --in-namespace ]; then
    mode=$2 desktops=$3 cross=$4 no_qt6_tests=$5 suite=$6 archives=$7 target=$8
    shift 8
    in_namespace "$target" "$@"
    exit
fi

usage="scripts/fresh-machine.sh [--desktops] [--cross] [--no-qt6-tests] SUITE | --bench SUITE [BENCHMARK OPTIONS] | --package SUITE"
mode=check desktops='' cross='' no_qt6_tests=''
while [ $# -gt 0 ]; do
    case $1 in
    --bench) mode=bench ;;
    --desktops) desktops=1 ;;
    --package) mode=package ;;
    --cross) cross=1 ;;
    --no-qt6-tests) no_qt6_tests=1 ;;
    *) break ;;
    esac
    shift
done
if [ "$mode" != check ] && [ -n "$desktops$cross$no_qt6_tests" ]; then
    fail "usage: $usage"
fi
suite=${1:-}
[ $# -gt 0 ] && shift
case $suite in
bookworm | trixie) ;;
*) fail "usage: $usage" ;;
esac
[ "$mode" != package ] || [ $# -eq 0 ] || fail "usage: $usage"
[ "$(id -u)" -eq 0 ] || fail "needs root, for debootstrap and its mounts"
install_missing debootstrap debian-archive-keyring git
command -v debootstrap >/dev/null || fail "debootstrap could not be installed"
mirror=$(debian_mirror | head -n 1)
[ -n "$mirror" ] || fail "no Debian mirror in /etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list"
cache=$(cache_dir gltriangle-fresh-machine "${GLTRIANGLE_FRESH_MACHINE_CACHE:-}")/$suite
archives=$cache/archives
base=$cache/minbase.tar
mkdir -p "$archives/partial"
# Two checks of one release share its cache: the second waits for the first.
exec 9>"$cache/lock"
flock 9

work=$(mktemp -d /var/tmp/gltriangle-fresh-machine.XXXXXX)
inner=
# shellcheck disable=SC2317 # reached through the traps below
cleanup() {
    status=$?
    trap - EXIT INT TERM
    # unshare ignores SIGTERM; killed, it sends SIGTERM to the namespace's
    # first process, whose end ends every process in the namespace and
    # drops the namespace's mounts.
    if [ -n "$inner" ]; then
        kill -KILL "$inner" 2>/dev/null || true
        wait "$inner" 2>/dev/null || true
    fi
    if grep -qF " $work/" /proc/self/mountinfo; then
        echo "fresh-machine: $work is still mounted, left in place" >&2
    else
        rm -rf --one-file-system "$work"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'echo "fresh-machine: interrupted" >&2; exit 130' INT
trap 'echo "fresh-machine: interrupted" >&2; exit 143' TERM

/usr/lib/apt/apt-helper download-file "$mirror/dists/$suite/Release" "$work/Release" >/dev/null 2>&1 ||
    fail "the Debian mirror $mirror (from this machine's apt sources) has no $suite, or cannot be reached"

# Makes a fresh root in TARGET, with a new user and a clone of this
# checkout: fresh_root TARGET
fresh_root() {
    target=$1
    # A minimal root is cached for a week; after that it is made again.
    if [ -n "$(find "$base" -mtime -7 2>/dev/null)" ]; then
        echo "fresh-machine: $suite: minimal root from $base"
        mkdir "$target"
        tar -xf "$base" -C "$target"
    else
        echo "fresh-machine: $suite: making a minimal root from $mirror"
        debootstrap --variant=minbase --cache-dir="$archives" "$suite" "$target" "$mirror" \
            >"$work/debootstrap.log" 2>&1 ||
            { tail -n 20 "$work/debootstrap.log" >&2; fail "debootstrap could not make a $suite root from $mirror"; }
        tar -cf "$base.$$" -C "$target" . && mv "$base.$$" "$base"
    fi
    # The sources of a newly installed Debian: the release, its updates and
    # its security updates.
    debian_entries deb "$suite" >"$target/etc/apt/sources.list"
    # As in Debian's container images: dpkg need not sync a throwaway root to
    # disk.
    echo force-unsafe-io >"$target/etc/dpkg/dpkg.cfg.d/unsafe-io"
    cp /etc/resolv.conf "$target/etc/resolv.conf"
    # As a booted Debian has it (systemd-tmpfiles): the X servers' socket
    # folder, open to all with the sticky bit, which mutter 48 insists on.
    install -d -m 1777 "$target/tmp/.X11-unix"
    echo "127.0.1.1 $(uname -n)" >>"$target/etc/hosts"
    chroot "$target" useradd --create-home --uid 1000 --user-group --shell /bin/sh user
    git clone -q "$(cd "$(dirname "$0")/.." && pwd)" "$target/home/user/gltriangle"
    chown -R 1000:1000 "$target/home/user/gltriangle"
}

# Runs MODE's commands in TARGET, in a namespace of their own:
# in_fresh_root MODE TARGET [ARGUMENTS]
in_fresh_root() {
    in_mode=$1 in_target=$2
    shift 2
    unshare --mount --propagation private --pid --fork --kill-child=TERM --mount-proc="$in_target/proc" \
        sh "$0" --in-namespace "$in_mode" "$desktops" "$cross" "$no_qt6_tests" "$suite" "$archives" \
        "$in_target" "$@" &
    inner=$!
    status=0
    wait "$inner" || status=$?
    inner=
    return $status
}

if [ "$mode" = package ]; then
    # Built in one fresh root, tested in another; what they make and say is
    # kept in build-deb/SUITE/.
    results=$(cd "$(dirname "$0")/.." && pwd)/build-deb/$suite
    rm -rf "$results"
    mkdir -p "$results"
    fresh_root "$work/build"
    status=0
    in_fresh_root package "$work/build" || status=$?
    find "$work/build/home/user" -maxdepth 1 -type f -name 'gltriangle*' -exec cp {} "$results" \;
    [ $status -eq 0 ] || fail "$suite: the package could not be built and checked"
    fresh_root "$work/test"
    mkdir "$work/test/tmp/packages"
    cp "$results"/* "$work/test/tmp/packages"
    in_fresh_root autopkgtest "$work/test" || status=$?
    cp -R "$work/test/tmp/autopkgtest" "$results/autopkgtest" 2>/dev/null || true
    [ $status -eq 0 ] || fail "$suite: autopkgtest failed; its output is in $results/autopkgtest"
    echo "fresh-machine: $suite: the package, its checks and its autopkgtest passed; all in $results"
    exit 0
fi

fresh_root "$work/root"
status=0
in_fresh_root "$mode" "$target" "$@" || status=$?
if [ "$mode" = bench ] && [ $status -eq 0 ]; then
    # The tables and the machine's description, without the log of changes
    # tried, which is this checkout's own.
    sed '/^## On Debian 13/,$d; /^## Changes tried/,$d' "$target/home/user/gltriangle/bench/results.md" \
        >"$(dirname "$0")/../bench/$suite.md"
    echo "fresh-machine: $suite: the benchmark's tables are in bench/$suite.md"
fi
exit $status
