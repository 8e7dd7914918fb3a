#!/bin/sh
# Installs what is missing and builds gltriangle for 64-bit Windows:
# build-windows/gltriangle.exe, one static GUI-subsystem program that needs no
# DLL beside it. The toolkit is cross-built once from Debian's own qt6-base
# source into a cache, which is reused while the toolkit's source version, its
# configure line and the compiler stay the same.
# Usage: scripts/windows.sh [--i686] [--toolkit-only] [--qt-prefix DIR] [--jobs N]
#   --i686            for 32-bit Windows instead: build-windows-i686/gltriangle.exe
#   --qt-prefix DIR   use a toolkit already built for Windows (static, Qt 6)
#                     instead of the cache; also GLTRIANGLE_WINDOWS_QT=DIR
#   --toolkit-only    build (or find) the cached toolkit and stop
#   --jobs N          parallel jobs for the toolkit build (default: all cores)
# The cache is kept in GLTRIANGLE_CACHE (default /var/cache/gltriangle).
set -eu
. "$(dirname "$0")/common.sh"

root=$(project_root)
qt_prefix=${GLTRIANGLE_WINDOWS_QT:-}
toolkit_only=
jobs=${JOBS:-$(nproc)}
arch=x86_64
while [ $# -gt 0 ]; do
    case $1 in
    --i686) arch=i686 ;;
    --qt-prefix)
        qt_prefix=$2
        shift
        ;;
    --toolkit-only) toolkit_only=1 ;;
    --jobs)
        jobs=$2
        shift
        ;;
    *)
        echo "Unknown option: $1" >&2
        exit 2
        ;;
    esac
    shift
done

# Debian spells x86_64 x86-64 in its mingw-w64 package names.
if [ "$arch" = i686 ]; then
    package_arch=i686
    build_dir=$root/build-windows-i686
else
    package_arch=x86-64
    build_dir=$root/build-windows
fi
triplet=$arch-w64-mingw32
toolchain=$root/scripts/mingw-w64-$arch.cmake

# Only what the program needs: Core, Gui, Widgets, OpenGL, OpenGLWidgets and
# the windows platform plugin, linked statically. The host's own 6.4.2 tools
# (moc, rcc, uic) do the code generation. Debian's tarball drops the wintab
# sources that tablet events need, and with direct2d off 6.4.2 leaves
# directwrite3 unresolved at link time.
qt_configure="-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
-DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DINPUT_opengl=desktop
-DFEATURE_tabletevent=OFF -DFEATURE_directwrite3=OFF -DFEATURE_pkg_config=OFF
-DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF
-DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF
-DFEATURE_testlib=OFF -DFEATURE_vulkan=OFF -DFEATURE_jpeg=OFF
-DFEATURE_gif=OFF -DFEATURE_ico=OFF
-DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF"

# Everything the cached toolkit depends on, one item a line.
toolkit_inputs() {
    echo "source qt6-base $source_version"
    echo "configure $qt_configure" | tr '\n' ' '
    echo
    echo "toolchain $(sha256sum <"$toolchain" | cut -d' ' -f1)"
    echo "compiler $("$triplet-g++-posix" --version | head -n 1)" \
        "$(dpkg-query -W -f='${Package} ${Version} ' "g++-mingw-w64-$package_arch-posix" \
            "mingw-w64-$package_arch-dev")"
}

# Writes the deb-src entries of this machine's Debian release on its own
# mirrors into $1, apart from the system's sources, with lists and caches of
# their own there too.
write_source_entries() {
    mkdir -p "$1/sources.list.d" "$1/lists/partial" "$1/cache/archives/partial"
    debian_entries deb-src "$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)" >"$1/sources.list"
}

# apt-get on the entries in $apt_dir only.
apt_apart() {
    apt_get as_caller -o Dir::Etc::SourceList="$apt_dir/sources.list" \
        -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
        -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" \
        -o APT::Sandbox::User=root "$@"
}

# Fetches and unpacks the toolkit's source, with Debian's patches, into $1.
fetch_source() {
    apt_dir=$1/apt
    write_source_entries "$apt_dir"
    apt_apart update
    (cd "$1" && apt_apart source "qt6-base=$source_version")
    rm -rf "$apt_dir"
}

# Builds the toolkit into the temporary $work and moves it to $cached in one
# rename, so that a cache directory only ever exists complete.
build_toolkit() {
    mkdir -p "$work/src"
    fetch_source "$work/src"
    source_dir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    # shellcheck disable=SC2086 # one word an option
    cmake -S "$source_dir" -B "$work/build" $qt_configure \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$cached"
    cmake --build "$work/build" --parallel "$jobs"
    DESTDIR=$work/dest cmake --install "$work/build"
    toolkit_inputs >"$work/dest$cached/gltriangle-toolkit-inputs"
    mv "$work/dest$cached" "$cached"
}

cleanup() {
    [ -z "${work:-}" ] || rm -rf "$work"
}

install_missing cmake ninja-build make "g++-mingw-w64-$package_arch-posix" \
    "binutils-mingw-w64-$package_arch" \
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev dpkg-dev xz-utils perl

if [ -z "$qt_prefix" ]; then
    source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
    key=$(toolkit_inputs | sha256sum | cut -c1-16)
    cache=${GLTRIANGLE_CACHE:-/var/cache/gltriangle}
    mkdir -p "$cache" 2>/dev/null || true
    [ -w "$cache" ] || cache=${XDG_CACHE_HOME:-$HOME/.cache}/gltriangle
    mkdir -p "$cache"
    cached=$cache/qt6-base-$source_version-mingw-w64-$arch-$key
    if [ ! -d "$cached" ]; then
        # One build at a time; a run that waited may find it done.
        exec 9>"$cache/.lock"
        flock 9
        if [ ! -d "$cached" ]; then
            # Leftovers of killed builds, whose clean-up never ran.
            rm -rf "$cache"/.build.*
            trap cleanup EXIT
            trap 'exit 1' INT TERM HUP
            work=$(mktemp -d "$cache/.build.XXXXXX")
            echo "Building the toolkit for Windows into $cached"
            build_toolkit
            cleanup
            work=
        fi
        flock -u 9
    fi
    echo "Toolkit for Windows: $cached"
    qt_prefix=$cached
fi
[ -z "$toolkit_only" ] || exit 0

# CMake keeps the first toolchain a build folder was made with: one made
# against another toolkit starts afresh.
qt_toolchain=$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake
if [ ! -f "$qt_toolchain" ]; then
    echo "No Qt 6 for Windows in $qt_prefix: $qt_toolchain is missing." >&2
    exit 1
fi
if [ -f "$build_dir/CMakeCache.txt" ] &&
    ! grep -qx "CMAKE_TOOLCHAIN_FILE:[A-Z]*=$qt_toolchain" "$build_dir/CMakeCache.txt"; then
    rm -rf "$build_dir"
fi
cmake -B "$build_dir" -S "$root" -DBUILD_TESTING=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$qt_toolchain" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DCMAKE_EXE_LINKER_FLAGS="-static -s"
cmake --build "$build_dir" --parallel "$(nproc)"
ls -l "$build_dir/gltriangle.exe"
