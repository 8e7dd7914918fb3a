#!/bin/sh
# Installs what is missing, builds and runs the tests, each on a virtual
# display of its own. Exits non-zero when any test fails.
# Usage: scripts/test.sh [--qt5]         every test, against Qt 6 or Qt 5
#        scripts/test.sh --sanitize      every test, the program and the
#                                        tests built with AddressSanitizer
#                                        and UBSan
#        scripts/test.sh --installed BIN the end-to-end tests against BIN
#        scripts/test.sh --windows [EXE] the end-to-end tests against the
#                                        Windows build under Wine; without
#                                        EXE, scripts/windows.sh builds it
#        scripts/test.sh --windows-i686 [EXE]   the same for 32-bit Windows
#        scripts/test.sh --desktops [--qt5]     the end-to-end tests on GNOME
#                                        (mutter) and KDE Plasma (KWin),
#                                        natively and through Xwayland
#        scripts/test.sh --install-only [OPTION...]   installs what the tests
#                                        that the options choose need, and
#                                        stops
set -eu
. "$(dirname "$0")/common.sh"

usage="scripts/test.sh [--install-only] [--qt5 | --sanitize | --installed BIN | --windows [EXE] |
       --windows-i686 [EXE] | --desktops [--qt5]]"
install_only=
if [ "${1:-}" = --install-only ]; then
    install_only=1
    shift
fi
qt=6
mode=all
arguments=1
case "${1:-}" in
'') ;;
--qt5) qt=5 ;;
--desktops)
    mode=desktops
    arguments=2
    case "${2:-}" in
    '') ;;
    --qt5) qt=5 ;;
    *) usage_error "$usage" ;;
    esac
    ;;
--sanitize) mode=sanitize ;;
--installed)
    mode=installed
    arguments=2
    [ -n "${2:-}" ] || usage_error "$usage"
    installed=$2
    ;;
--windows | --windows-i686)
    mode=windows
    arguments=2
    windows_arch=x86_64
    [ "$1" = --windows ] || windows_arch=i686
    installed=${2:-}
    ;;
*) usage_error "$usage" ;;
esac
[ $# -le $arguments ] || usage_error "$usage"
root=$(project_root)

install_missing "$(build_packages "$qt")" "$(x11_test_packages)"
case $mode in
all)
    install_missing "$(wayland_test_packages "$qt")"
    [ "$qt" = 6 ] && install_missing weston
    ;;
desktops) install_missing "$(desktop_test_packages "$qt")" ;;
sanitize) install_missing weston "$(toolkit_wayland_package 6)" ;;
installed) install_missing "$(wayland_test_packages "$qt")" ;;
windows)
    if [ "$windows_arch" = i686 ]; then
        # Debian's 32-bit Wine is a package of the i386 architecture.
        if ! dpkg --print-foreign-architectures | grep -qx i386; then
            echo "Adding the i386 architecture, for Debian's 32-bit Wine"
            with_root dpkg --add-architecture i386
        fi
        # A 32-bit program draws through 32-bit Mesa, and Wine's display
        # driver loads the same X libraries as for 64-bit.
        install_missing wine64 wine32 libgl1:i386 libgl1-mesa-dri:i386 libxcomposite1:i386 \
            libxcursor1:i386 libxi6:i386 libxrandr2:i386 libxinerama1:i386 libxrender1:i386 \
            binutils-mingw-w64-i686
        set -- --i686 # for windows.sh
        suffix=-i686
    else
        install_missing wine64 binutils-mingw-w64-x86-64
        set -- # for windows.sh
        suffix=
    fi
    # Without EXE, what its build needs too.
    if [ -n "$install_only" ] && [ -z "$installed" ]; then
        "$root/scripts/windows.sh" "$@" --install-only
    fi
    ;;
esac
[ -z "$install_only" ] || exit 0

case $mode in
all)
    build_dir=$(build_dir "$qt")
    build "$qt" "$build_dir" -DBUILD_TESTING=ON -DGLTRIANGLE_REQUIRE_DESKTOPS=sway
    # GNOME and KDE Plasma are --desktops', where they are installed too.
    run_ctest "$build_dir" -LE desktops
    ;;
desktops)
    build_dir=$(build_dir "$qt")
    build "$qt" "$build_dir" -DBUILD_TESTING=ON "-DGLTRIANGLE_REQUIRE_DESKTOPS=sway;gnome;kde"
    run_ctest "$build_dir" -L desktops
    ;;
sanitize)
    build_dir=$root/build-sanitize
    build "$qt" "$build_dir" -DBUILD_TESTING=ON -DGLTRIANGLE_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    run_ctest "$build_dir" -LE desktops
    ;;
installed)
    build_dir=$root/build-installed
    build "$qt" "$build_dir" -DBUILD_TESTING=ON -DGLTRIANGLE_E2E_PROGRAM="$installed" \
        -DGLTRIANGLE_REQUIRE_DESKTOPS=sway
    run_ctest "$build_dir" -L e2e -LE desktops
    ;;
windows)
    if [ -z "$installed" ]; then
        "$root/scripts/windows.sh" "$@"
        installed=$root/build-windows$suffix/gltriangle.exe
    fi
    build_dir=$root/build-windows$suffix-tests
    build "$qt" "$build_dir" -DBUILD_TESTING=ON -DGLTRIANGLE_E2E_PROGRAM="$installed" \
        -DGLTRIANGLE_WINDOWS_ARCH="$windows_arch"
    run_ctest "$build_dir" -L e2e
    ;;
esac
