# shellcheck shell=sh
# The scripts' shared functions. Sourcing this file only defines them: it runs
# nothing and needs no variable set first. A function whose body is in
# parentheses runs in a subshell, so that its variables stay its own.

# The checkout's top folder. Every script that sources this file lives one
# folder below it (scripts/ or .ci/).
project_root() (
    cd "$(dirname "$0")/.." && pwd
)

# Ends a script given an option or argument it does not take: its usage on
# standard error and status 2, as other command-line tools do:
# usage_error USAGE
usage_error() {
    echo "usage: $1" >&2
    exit 2
}

# The toolkit that a script's one option chooses, for a script that takes
# nothing else: 6, or 5 for --qt5: qt=$(qt_option USAGE "$@")
qt_option() {
    usage=$1
    shift
    case "$*" in
    '') echo 6 ;;
    --qt5) echo 5 ;;
    *) usage_error "$usage" ;;
    esac
}

# The Debian packages of Qt QT (6 or 5) that gltriangle builds against, its
# private headers among them; with gles, Debian's OpenGL ES build of Qt 5,
# which is the only Qt 5 on armhf: toolkit_packages QT [gles]
toolkit_packages() {
    if [ "${2:-}" = gles ]; then
        echo qtbase5-gles-dev qtbase5-private-gles-dev
    elif [ "$1" = 5 ]; then
        echo qtbase5-dev qtbase5-private-dev
    else
        echo qt6-base-dev libqt6opengl6-dev qt6-base-private-dev
    fi
}

# The Wayland platform plugin of Qt QT (6 or 5).
toolkit_wayland_package() {
    if [ "$1" = 5 ]; then
        echo qtwayland5
    else
        echo qt6-wayland
    fi
}

# The libraries beside the toolkit that gltriangle builds against, and Mesa's
# drivers that it draws with.
library_packages() {
    echo libgl-dev libglu1-mesa-dev libfontconfig-dev libwayland-dev libgl1-mesa-dri
}

# The Debian packages that building gltriangle against Qt QT (6 or 5) needs.
build_packages() {
    echo cmake g++ make
    library_packages
    toolkit_packages "$1"
}

# The Debian packages that the tests need on X11, beside the build's: the
# display, its window manager, the headers of the tests' X calls, and strace
# for the calls that a program makes where no reader can see them.
x11_test_packages() {
    echo xvfb openbox libx11-dev libxtst-dev libxres-dev strace
}

# The Debian packages that the end-to-end tests on sway need against Qt QT
# (6 or 5), beside those of X11.
wayland_test_packages() {
    echo sway swaybg wayvnc grim xwayland
    toolkit_wayland_package "$1"
}

# The Debian packages that the end-to-end tests on GNOME and KDE Plasma need
# against Qt QT (6 or 5), beside those of X11: mutter's screen cast goes
# through PipeWire and GStreamer, what its cast of a window tells beside the
# pixels is read through libpipewire, and the fake input client is made from
# the Plasma protocols.
desktop_test_packages() {
    wayland_test_packages "$1"
    echo mutter pipewire wireplumber gstreamer1.0-pipewire gstreamer1.0-tools \
        gstreamer1.0-plugins-base libpipewire-0.3-dev kwin-wayland kwin-style-breeze \
        plasma-wayland-protocols
}

# The build folder of the program against Qt QT (6 or 5).
build_dir() {
    if [ "$1" = 5 ]; then
        echo "$(project_root)/build-qt5"
    else
        echo "$(project_root)/build"
    fi
}

# Configures and builds against Qt QT in BUILD_DIR, with any further cache
# settings given: build QT BUILD_DIR [-DNAME=VALUE ...]
build() (
    major=$1
    dir=$2
    shift 2
    cmake -B "$dir" -S "$(project_root)" -DQT_MAJOR_VERSION="$major" "$@"
    cmake --build "$dir" --parallel "$(nproc)"
)

# Runs the tests of BUILD_DIR, with any further ctest options given (a label
# to choose, for one). No tests at all is a failure, not a pass.
run_ctest() (
    dir=$1
    shift
    ctest --test-dir "$dir" --no-tests=error --output-on-failure --parallel "$(nproc)" "$@"
)

# Runs a command as root: as it is for root, through sudo for anyone else.
with_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        echo "Installing packages needs root: run this as root or install sudo." >&2
        exit 1
    fi
}

# Runs a command as the caller, for apt_get below.
as_caller() {
    "$@"
}

# apt-get through RUNNER (as_caller, with_root, or a script's own, such as
# one into a chroot), with the options every call wants: quiet, never a
# question, and a wait of up to ten minutes for the package lock, which other
# jobs on the machine may hold: apt_get RUNNER APT-GET-ARGUMENTS...
apt_get() (
    runner=$1
    shift
    "$runner" env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600 "$@"
)

# Prints the names that installed packages answer to: their own, also with
# their architecture (libgl1:i386), and those they provide (on Debian 13,
# qt6-base-dev provides libqt6opengl6-dev).
installed_names() {
    dpkg-query -W -f='${db:Status-Abbrev}|${Package}|${Provides}|${Architecture}\n' 2>/dev/null |
        awk -F'|' '$1 ~ /^.i/ {
            print $2
            print $2 ":" $4
            n = split($3, provided, ",")
            for (i = 1; i <= n; i++) {
                sub(/^ */, "", provided[i])
                sub(/[ :(].*/, "", provided[i])
                print provided[i]
            }
        }'
}

# Installs those of the named Debian packages that are not installed yet.
# An argument may hold several names apart by spaces, as build_packages
# prints them: install_missing "$(build_packages 6)" xvfb
install_missing() (
    present=$(installed_names)
    wanted=$*
    set --
    for package in $wanted; do
        printf '%s\n' "$present" | grep -qxF "$package" || set -- "$@" "$package"
    done
    [ $# -gt 0 ] || exit 0
    echo "Installing: $*"
    apt_get with_root update
    apt_get with_root install -y --no-install-recommends "$@"
)

# The folder of one kind of cached build: OVERRIDE where given, else
# /var/cache/NAME, or the user's own cache where that cannot be written:
# cache_dir NAME [OVERRIDE]
cache_dir() (
    dir=${2:-/var/cache/$1}
    mkdir -p "$dir" 2>/dev/null || true
    [ -w "$dir" ] || dir=${XDG_CACHE_HOME:-$HOME/.cache}/$1
    mkdir -p "$dir"
    echo "$dir"
)

# Makes the cache entry ENTRY, unless it is there, by running MAKER, which
# builds in the temporary folder $work and moves its result to ENTRY in one
# rename, so that an entry only ever exists complete. One maker at a time
# works in a cache, and a run that waited for another may find the entry
# made: build_once ENTRY WHAT MAKER
build_once() {
    [ ! -d "$1" ] || return 0
    exec 9>"$(dirname "$1")/.lock"
    flock 9
    if [ ! -d "$1" ]; then
        # Leftovers of killed builds, whose clean-up never ran.
        rm -rf "$(dirname "$1")"/.build.*
        work=$(mktemp -d "$(dirname "$1")/.build.XXXXXX")
        trap 'rm -rf "$work"' EXIT
        trap 'exit 1' INT TERM HUP
        echo "Building $2 into $1"
        "$3"
        rm -rf "$work"
        trap - EXIT INT TERM HUP
    fi
    flock -u 9
}

# The first Debian archive in this machine's apt sources: the main one, or
# with "security" the security one: debian_mirror [main|security]
debian_mirror() {
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        awk -v want="${1:-main}" 'BEGIN { RS = "" }
            /(^|\n)Types:([^\n]* )?deb( |\n|$)/ && !/(^|\n)Enabled: *no/ &&
            (want == "security") == /(^|\n)Suites:[^\n]*-security/ &&
            match($0, /(^|\n)URIs: *[^ \n]+/) {
                uri = substr($0, RSTART, RLENGTH)
                sub(/^\n?URIs: */, "", uri)
                print uri
                exit
            }' /etc/apt/sources.list.d/debian.sources
    fi
    if [ -f /etc/apt/sources.list ]; then
        awk -v want="${1:-main}" '$1 == "deb" && (want == "security") == /security/ {
                for (i = 2; i <= NF; i++)
                    if ($i ~ /^[a-z+]+:\/\//) { print $i; exit }
            }' /etc/apt/sources.list
    fi
}

# The apt entries of a newly installed Debian SUITE on this machine's own
# mirrors: the release, its updates and its security updates, in one-line
# form, each of TYPE deb or deb-src: debian_entries TYPE SUITE
debian_entries() (
    main=$(debian_mirror | head -n 1)
    if [ -z "$main" ]; then
        echo "No Debian mirror in /etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list" >&2
        exit 1
    fi
    echo "$1 $main $2 main"
    echo "$1 $main $2-updates main"
    security=$(debian_mirror security | head -n 1)
    [ -z "$security" ] || echo "$1 $security $2-security main"
)
