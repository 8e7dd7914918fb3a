#!/bin/sh
# Installs what is missing and builds gltriangle for ARM Linux from the same
# sources, with Debian's cross compiler, against a sysroot of Debian's own
# packages for that architecture: build-arm64/gltriangle, build-armhf/...,
# with --qt5 build-arm64-qt5/... The sysroot is fetched with apt-get for that
# architecture into folders of its own and unpacked with dpkg-deb, so that the
# system's dpkg never learns of the architecture; it is cached and reused
# while the architecture, the toolkit, its package list and this machine's
# Debian release and toolkit code generators stay the same.
# With --test, the end-to-end scenarios then run the build under qemu-user on
# Xvfb (see the README's platforms).
# Usage: scripts/cross.sh --arm64|--armhf|--amd64 [--qt5 [--gles]] [--install-only|--sysroot-only] [--test]
#   --gles          Debian's OpenGL ES build of Qt 5 (qtbase5-gles-dev), which
#                   is what qtbase5-dev is on armhf; with --amd64, this
#                   machine's own processor, it keeps that toolkit apart from
#                   the system's Qt 5 (the two conflict)
#   --install-only  install what the build needs and stop
#   --sysroot-only  make (or find) the cached sysroot, print it and stop
# The cache is kept in GLTRIANGLE_CROSS_CACHE (default /var/cache/gltriangle-cross).
set -eu
. "$(dirname "$0")/common.sh"
usage="scripts/cross.sh --arm64|--armhf|--amd64 [--qt5 [--gles]] [--install-only|--sysroot-only] [--test]"
qt=6
arch=
gles=
stop_after=
run_tests=
for option in "$@"; do
    case $option in
    --arm64 | --armhf | --amd64) arch=${option#--} ;;
    --qt5) qt=5 ;;
    --gles) gles=1 ;;
    --install-only) stop_after=install ;;
    --sysroot-only) stop_after=sysroot ;;
    --test) run_tests=1 ;;
    *) usage_error "$usage" ;;
    esac
done
if [ -z "$arch" ] || { [ -n "$gles" ] && [ "$qt" != 5 ]; }; then
    usage_error "$usage"
fi
root=$(project_root)

# The compiler package's name; Debian's native g++ answers to the triplet too.
case $arch in
arm64) triplet=aarch64-linux-gnu compiler=g++-aarch64-linux-gnu ;;
armhf) triplet=arm-linux-gnueabihf compiler=g++-arm-linux-gnueabihf ;;
amd64) triplet=x86_64-linux-gnu compiler=g++ ;;
esac
toolchain=$root/scripts/$triplet.cmake
suffix=$arch
[ "$qt" = 6 ] || suffix=$arch-qt5
[ -z "$gles" ] || suffix=$suffix-gles
cross_build_dir=$root/build-$suffix

# What the program builds against and what it loads when it runs: the
# toolkit's X11 platform plugin, Mesa's software renderer with GLX and EGL,
# and the C++ runtime. On armhf, Debian builds Qt 5 for OpenGL ES.
sysroot_packages="libc6-dev $(library_packages) libglx-mesa0 libegl-mesa0"
if [ -n "$gles" ]; then
    sysroot_packages="$sysroot_packages $(toolkit_packages 5 gles)"
    host_tools=qtbase5-dev-tools
elif [ "$qt" = 5 ]; then
    sysroot_packages="$sysroot_packages $(toolkit_packages 5)"
    host_tools=qtbase5-dev-tools
else
    sysroot_packages="$sysroot_packages $(toolkit_packages 6) qt6-qpa-plugins"
    host_tools=qt6-base-dev-tools
fi

# Everything the cached sysroot depends on, one item a line.
sysroot_inputs() {
    echo "architecture $arch"
    echo "packages $sysroot_packages" | tr '\n' ' '
    echo
    echo "release $(. /etc/os-release && echo "$VERSION_CODENAME")"
    echo "code generators $(dpkg-query -W -f='${Package} ${Version}' "$host_tools")"
}

# apt-get for $arch alone, on the system's Debian entries, with its own
# lists, package cache and an empty package database in $apt_dir.
apt_foreign() {
    apt_get as_caller -o APT::Architecture="$arch" -o APT::Architectures="$arch" \
        -o Dir::State="$apt_dir/state" -o Dir::State::status="$apt_dir/state/status" \
        -o Dir::Cache="$apt_dir/cache" -o Dir::Etc::SourceList="$apt_dir/sources.list" \
        -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" \
        -o Dir::Etc::PreferencesParts="$apt_dir/preferences.d" \
        -o APT::Sandbox::User=root "$@"
}

# Relative links where packages made absolute ones, so that none leads out
# of the sysroot into the build machine's own files.
relink_inside() {
    find "$1" -type l -lname '/*' | while IFS= read -r link; do
        target=$(readlink "$link")
        ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$1$target")" "$link"
    done
}

# Fetches the packages and their dependencies and unpacks them into the
# temporary $work/root, with /bin, /sbin and /lib merged into /usr as on an
# installed Debian, then moves it to $cached in one rename, so that a cache
# directory only ever exists complete.
make_sysroot() {
    apt_dir=$work/apt
    mkdir -p "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial" \
        "$apt_dir/sources.list.d" "$apt_dir/preferences.d"
    : >"$apt_dir/state/status"
    : >"$apt_dir/sources.list"
    [ ! -f /etc/apt/sources.list.d/debian.sources ] ||
        cp /etc/apt/sources.list.d/debian.sources "$apt_dir/sources.list.d/"
    [ ! -f /etc/apt/sources.list ] ||
        grep '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list >"$apt_dir/sources.list" || true
    apt_foreign update
    # shellcheck disable=SC2086 # one word a package
    apt_foreign install -y --download-only --no-install-recommends $sysroot_packages
    mkdir -p "$work/root/usr/bin" "$work/root/usr/sbin" "$work/root/usr/lib"
    for dir in bin sbin lib; do
        ln -s "usr/$dir" "$work/root/$dir"
    done
    for deb in "$apt_dir"/cache/archives/*.deb; do
        dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$work/root" --keep-directory-symlink
        dpkg-deb -f "$deb" Package Version | paste -sd' ' >>"$work/root/gltriangle-packages"
    done
    relink_inside "$work/root"
    # Qt 5's CMake packages name its code generators inside the sysroot: the
    # build machine's own of the same release stand in for them.
    if [ "$qt" = 5 ]; then
        mkdir -p "$work/root/usr/lib/qt5/bin"
        for tool in moc rcc uic; do
            ln -sfn "/usr/lib/qt5/bin/$tool" "$work/root/usr/lib/qt5/bin/$tool"
        done
    fi
    sysroot_inputs >"$work/root/gltriangle-sysroot-inputs"
    rm -rf "$apt_dir"
    mv "$work/root" "$cached"
}

install_missing cmake ninja-build pkg-config "$compiler" "$host_tools" xz-utils
[ "$qt" = 5 ] || install_missing "$(toolkit_packages 6)"
[ "$stop_after" != install ] || exit 0
# The C++ library's headers of the cross compiler's own release.
sysroot_packages="$sysroot_packages libstdc++-$("$triplet-g++" -dumpversion | cut -d. -f1)-dev"

key=$(sysroot_inputs | sha256sum | cut -c1-16)
cache=$(cache_dir gltriangle-cross "${GLTRIANGLE_CROSS_CACHE:-}")
cached=$cache/sysroot-$suffix-$key
build_once "$cached" "the $arch sysroot" make_sysroot
echo "Sysroot for $arch, Qt $qt: $cached"
[ "$stop_after" != sysroot ] || exit 0

# CMake keeps the first sysroot a build folder was made with.
if [ -f "$cross_build_dir/CMakeCache.txt" ] &&
    ! grep -qx "CMAKE_SYSROOT:[A-Z]*=$cached" "$cross_build_dir/CMakeCache.txt"; then
    rm -rf "$cross_build_dir"
fi
cmake -B "$cross_build_dir" -S "$root" -G Ninja -DBUILD_TESTING=OFF -DQT_MAJOR_VERSION="$qt" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_SYSROOT="$cached" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
cmake --build "$cross_build_dir" --parallel "$(nproc)"
ls -l "$cross_build_dir/gltriangle"
[ -n "$run_tests" ] || exit 0

# The scenarios, built for this machine, start the ARM program through qemu.
install_missing qemu-user "$(x11_test_packages)"
build_dir=$root/build-$suffix-tests
build "$qt" "$build_dir" -DBUILD_TESTING=ON -DGLTRIANGLE_E2E_PROGRAM="$cross_build_dir/gltriangle" \
    -DGLTRIANGLE_E2E_LAUNCHER="qemu-$arch" -DGLTRIANGLE_E2E_SYSROOT="$cached"
run_ctest "$build_dir" -L e2e
