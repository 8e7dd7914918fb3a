#!/bin/sh
# Installs what is missing and builds gltriangle for 64-bit Windows:
# build-windows/gltriangle.exe, one static GUI-subsystem program that needs no
# DLL beside it, and build-windows/gltriangle-windows-x86_64.zip, the program
# with a software OpenGL beside it, opengl32sw.dll, for machines whose own
# OpenGL is too old. The toolkit and Mesa are
# cross-built once from Debian's own qt6-base and mesa sources into a cache,
# each reused while its source version, its configure line and the compiler
# stay the same.
# Usage: scripts/windows.sh [--i686] [--install-only|--cache-only] [--qt-prefix DIR] [--jobs N]
#   --i686            for 32-bit Windows instead: build-windows-i686/gltriangle.exe
#   --qt-prefix DIR   use a toolkit already built for Windows (static, Qt 6)
#                     instead of the cache; also GLTRIANGLE_WINDOWS_QT=DIR
#   --install-only    install what the builds need and stop
#   --cache-only      build (or find) the cached toolkit and Mesa and stop
#   --jobs N          parallel jobs for the toolkit build (default: all cores)
# The cache is kept in GLTRIANGLE_CACHE (default /var/cache/gltriangle).
set -eu
. "$(dirname "$0")/common.sh"

usage="scripts/windows.sh [--i686] [--install-only|--cache-only] [--qt-prefix DIR] [--jobs N]"
root=$(project_root)
qt_prefix=${GLTRIANGLE_WINDOWS_QT:-}
stop_after=
jobs=${JOBS:-$(nproc)}
arch=x86_64
while [ $# -gt 0 ]; do
    case $1 in
    --i686) arch=i686 ;;
    --qt-prefix)
        [ -n "${2:-}" ] || usage_error "$usage"
        qt_prefix=$2
        shift
        ;;
    --install-only) stop_after=install ;;
    --cache-only) stop_after=cache ;;
    --jobs)
        case ${2:-} in
        '' | *[!0-9]* | 0) usage_error "$usage" ;;
        esac
        jobs=$2
        shift
        ;;
    *) usage_error "$usage" ;;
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
# directwrite3 unresolved at link time. Windows shapes and draws the text of
# a message box itself, so neither HarfBuzz nor FreeType is built, and no
# widget the program never shows: that is a quarter of the build's time.
qt_configure="-G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
-DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
-DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DINPUT_opengl=desktop
-DFEATURE_tabletevent=OFF -DFEATURE_directwrite3=OFF -DFEATURE_direct2d=OFF
-DFEATURE_pkg_config=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF
-DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
-DFEATURE_dbus=OFF -DFEATURE_testlib=OFF -DFEATURE_vulkan=OFF
-DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
-DFEATURE_harfbuzz=OFF -DFEATURE_freetype=OFF -DFEATURE_sessionmanager=OFF
-DFEATURE_systemtrayicon=OFF -DFEATURE_textodfwriter=OFF
-DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF
-DFEATURE_graphicsview=OFF -DFEATURE_style_stylesheet=OFF -DFEATURE_mdiarea=OFF
-DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF -DFEATURE_dockwidget=OFF
-DFEATURE_toolbox=OFF -DFEATURE_undocommand=OFF -DFEATURE_wizard=OFF
-DFEATURE_filedialog=OFF -DFEATURE_fontdialog=OFF -DFEATURE_colordialog=OFF
-DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF"

# Everything the cached toolkit depends on, one item a line.
toolkit_inputs() {
    echo "source qt6-base $source_version"
    echo "configure $qt_configure" | tr '\n' ' '
    echo
    echo "toolchain $(cat "$toolchain" "$root/scripts/mingw-w64.cmake" | sha256sum | cut -d' ' -f1)"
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

# Fetches and unpacks the source of package $2 at version $3, with Debian's
# patches, into $1; with $4 set, the release's newest where the mirror no
# longer has that version.
fetch_source() {
    apt_dir=$1/apt
    write_source_entries "$apt_dir"
    apt_apart update
    if ! (cd "$1" && apt_apart source "$2=$3"); then
        [ -n "${4:-}" ] || exit 1
        echo "The mirror no longer has $2 $3: building the release's newest"
        (cd "$1" && apt_apart source "$2")
    fi
    rm -rf "$apt_dir"
}

# Builds the toolkit into the temporary $work and moves it to $cached in one
# rename, so that a cache directory only ever exists complete.
build_toolkit() {
    mkdir -p "$work/src"
    fetch_source "$work/src" qt6-base "$source_version"
    source_dir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    # shellcheck disable=SC2086 # one word an option
    cmake -S "$source_dir" -B "$work/build" $qt_configure \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$cached"
    cmake --build "$work/build" --parallel "$jobs"
    DESTDIR=$work/dest cmake --install "$work/build"
    toolkit_inputs >"$work/dest$cached/gltriangle-toolkit-inputs"
    mv "$work/dest$cached" "$cached"
}

# Mesa for Windows: the gallium WGL driver with softpipe, since Debian has no
# LLVM for mingw and so no llvmpipe; the toolkit loads it as opengl32sw.dll.
# Only desktop OpenGL, linked statically against the compiler's runtime.
mesa_configure="--buildtype=release -Db_ndebug=true -Dplatforms=windows
-Dgallium-drivers=swrast -Dllvm=disabled -Dvulkan-drivers= -Dglx=disabled
-Degl=disabled -Dgbm=disabled -Dgles1=disabled -Dgles2=disabled
-Dshared-glapi=disabled -Dosmesa=false -Dzlib=disabled -Dzstd=disabled
-Dshader-cache=disabled -Dmicrosoft-clc=disabled -Dbuild-tests=false
-Dvalgrind=disabled -Dlibunwind=disabled -Dlmsensors=disabled"
mesa_link_args="-static-libgcc -static-libstdc++ -static"

# Meson's description of the Windows target.
write_cross_file() {
    family=$arch
    [ "$arch" = i686 ] && family=x86
    cat <<EOF
[binaries]
c = '$triplet-gcc-posix'
cpp = '$triplet-g++-posix'
ar = '$triplet-ar'
strip = '$triplet-strip'
windres = '$triplet-windres'
pkgconfig = 'false'

[host_machine]
system = 'windows'
cpu_family = '$family'
cpu = '$arch'
endian = 'little'
EOF
}

# Mesa builds its WGL driver as libgallium_wgl.dll, which its opengl32.dll
# loads; linked into opengl32.dll instead, the software OpenGL is one file.
# The public entry points then come from the driver's own static dispatch,
# not from the bridge that forwards them to the other DLL. Edits the meson
# files of the source in $1.
link_into_one_dll() {
    sed -i -e 's/^libgallium_wgl = shared_library(/libgallium_wgl = static_library(/' \
        -e '/^  vs_module_defs : wgl_def,$/d' -e '/^  link_args : gallium_wgl_link_args,$/d' \
        -e 's/^  install : true,$/  install : false,/' "$1/src/gallium/targets/wgl/meson.build"
    sed -i -e 's/^  link_with : \[$/  link_whole : [libgallium_wgl],\n  link_with : [/' \
        -e 's/^    libgallium_wgl, libglapi_bridge, libglapi$/    libglapi/' \
        "$1/src/gallium/targets/libgl-gdi/meson.build"
    grep -q '^libgallium_wgl = static_library(' "$1/src/gallium/targets/wgl/meson.build" &&
        grep -q '^  link_whole : \[libgallium_wgl\],' "$1/src/gallium/targets/libgl-gdi/meson.build"
}

# Everything the cached Mesa depends on, one item a line.
mesa_inputs() {
    echo "source mesa $mesa_version"
    echo "configure $mesa_configure $mesa_link_args" | tr '\n' ' '
    echo
    echo "cross $(write_cross_file | sha256sum | cut -d' ' -f1)"
    echo "edits $(type link_into_one_dll | sha256sum | cut -d' ' -f1)"
    toolkit_inputs | grep '^compiler '
}

# Builds Mesa into the temporary $work and moves its DLL to $cached_mesa in
# one rename, as for the toolkit.
build_mesa() {
    mkdir -p "$work/src" "$work/dest"
    fetch_source "$work/src" mesa "$mesa_version" --or-newest
    source_dir=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'mesa-*' | head -n 1)
    link_into_one_dll "$source_dir"
    write_cross_file >"$work/cross.txt"
    # Meson and Mesa's generators run on the system's Python, which has Mako.
    # shellcheck disable=SC2086 # one word an option
    PATH=/usr/bin:/bin meson setup "$work/build" "$source_dir" --cross-file "$work/cross.txt" \
        $mesa_configure -Dc_link_args="$mesa_link_args" -Dcpp_link_args="$mesa_link_args"
    PATH=/usr/bin:/bin ninja -C "$work/build" -j "$jobs" src/gallium/targets/libgl-gdi/opengl32.dll
    "$triplet-strip" -o "$work/dest/opengl32sw.dll" \
        "$work/build/src/gallium/targets/libgl-gdi/opengl32.dll"
    mesa_inputs >"$work/dest/gltriangle-mesa-inputs"
    mv "$work/dest" "$cached_mesa"
}

install_missing cmake ninja-build make "g++-mingw-w64-$package_arch-posix" \
    "binutils-mingw-w64-$package_arch" \
    "$(toolkit_packages 6)" qt6-base-dev-tools dpkg-dev xz-utils perl \
    meson python3-mako bison flex libgl1-mesa-dri
[ "$stop_after" != install ] || exit 0

# Set with --qt-prefix too: Mesa's cache key takes its compiler line from
# toolkit_inputs, which names this.
source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
if [ -z "$qt_prefix" ]; then
    key=$(toolkit_inputs | sha256sum | cut -c1-16)
    cache=$(cache_dir gltriangle "${GLTRIANGLE_CACHE:-}")
    cached=$cache/qt6-base-$source_version-mingw-w64-$arch-$key
    build_once "$cached" "the toolkit for Windows" build_toolkit
    echo "Toolkit for Windows: $cached"
    qt_prefix=$cached
fi

# The software OpenGL, cached as the toolkit is. The version is that of the
# Mesa the system draws with, or, once the mirror has moved on to a newer
# update of it, that update.
mesa_version=$(dpkg-query -W -f='${source:Version}\n' libgl1-mesa-dri | head -n 1)
mesa_key=$(mesa_inputs | sha256sum | cut -c1-16)
cache=$(cache_dir gltriangle "${GLTRIANGLE_CACHE:-}")
cached_mesa=$cache/mesa-$mesa_version-mingw-w64-$arch-$mesa_key
build_once "$cached_mesa" "Mesa for Windows" build_mesa
echo "Mesa for Windows: $cached_mesa"
[ "$stop_after" != cache ] || exit 0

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

# The zip: the program with the software OpenGL beside it.
rm -f "$build_dir/libgallium_wgl.dll"
cp "$cached_mesa/opengl32sw.dll" "$build_dir/"
zip=$build_dir/gltriangle-windows-$arch.zip
rm -f "$zip"
(cd "$build_dir" && cmake -E tar cf "$zip" --format=zip gltriangle.exe opengl32sw.dll)
ls -l "$zip"
