#!/bin/sh
# Installs what is missing, builds gltriangle (against Qt 6 and Qt 5), its
# peers and the benchmark, and measures them all on a virtual X display and
# on a headless sway. Writes bench/results.md and bench/ratios.png.
# Usage: scripts/bench.sh [--runs N] [--bus-only] [--starts-only] [--cold] | --build-only
set -eu
. "$(dirname "$0")/common.sh"

root=$(project_root)
# The peers, a desktop's session bus with its accessibility bus, and the
# Wayland compositor with the toolkits' Wayland plugins.
install_missing "$(build_packages 6)" "$(toolkit_packages 5)" "$(x11_test_packages)" \
    "$(wayland_test_packages 6)" "$(toolkit_wayland_package 5)" \
    libglfw3-dev libsdl2-dev freeglut3-dev libqt5opengl5-dev gnuplot-nox \
    dbus-daemon dbus-bin at-spi2-core
bench_dir=$root/build-bench
build 6 "$bench_dir" -DGLTRIANGLE_BENCH=ON
# gltriangle against Qt 5 as well, the program alone with its variants.
qt5_dir=$root/build-bench-qt5
build 5 "$qt5_dir" -DBUILD_TESTING=OFF -DGLTRIANGLE_BENCH_VARIANTS=ON
[ "${1:-}" = --build-only ] && exit 0

# GLFW 3.3 is built for one window system at a time: its Wayland build of the
# same release is unpacked beside the peers, not installed over the X one, and
# is the base of the Wayland table. Later releases hold both; there SDL 2 is
# the base.
glfw=$(dpkg-query -W -f='${Version}' libglfw3)
peers=$bench_dir/bench
case $glfw in
3.3*)
    glfw_wayland=$bench_dir/glfw-wayland
    if [ ! -e "$glfw_wayland/usr/lib" ]; then
        (cd "$bench_dir" && apt_get as_caller download "libglfw3-wayland=$glfw")
        dpkg-deb -x "$bench_dir"/libglfw3-wayland_*.deb "$glfw_wayland"
    fi
    library=$(dirname "$(find "$glfw_wayland" -name 'libglfw.so.3' | head -n 1)")
    set -- "$@" --wayland glfw="LD_LIBRARY_PATH=$library $peers/peer-glfw" \
        sdl2="SDL_VIDEODRIVER=wayland $peers/peer-sdl2"
    ;;
*)
    set -- "$@" --wayland sdl2="SDL_VIDEODRIVER=wayland $peers/peer-sdl2" glfw="$peers/peer-glfw"
    ;;
esac

# The toolkit's floor on each toolkit, an OpenGL widget that clears to the
# triangle's red and a plain widget filled with it, set up as gltriangle sets
# the toolkit up (its EGL integration on X11), so that their frames are seen
# as gltriangle's are; and the OpenGL widget that draws nothing, seen at its
# first frame of any colour; and the OpenGL widget that draws the triangle
# with the same calls and nothing more. Each table splits gltriangle's
# figures between the program and each floor with OpenGL on its toolkit; the
# variants are set against the first. The variants, each without one
# safeguard of its start, are measured for their start alone; the EGL choice
# has no part on Wayland. The names alone after the Wayland table's base are
# the same programs as on X11.
egl=QT_XCB_GL_INTEGRATION=xcb_egl
safeguards="opengl-check stack-on-top start-size-watch process-care egl-choice"
variants=
for safeguard in $safeguards; do
    variants="$variants --start-only gltriangle-without-$safeguard=$bench_dir/gltriangle-without-$safeguard"
done
for safeguard in $safeguards; do
    variants="$variants --start-only gltriangle-qt5-without-$safeguard=$qt5_dir/gltriangle-without-$safeguard"
done
wayland_variants=
for toolkit in "" -qt5; do
    for safeguard in opengl-check stack-on-top start-size-watch process-care; do
        wayland_variants="$wayland_variants gltriangle$toolkit-without-$safeguard"
    done
done
any_frame() {
    printf '%s\n' "qopenglwidget-qt$1-any-frame=$egl $peers/peer-qopenglwidget-empty-qt$1"
}
# shellcheck disable=SC2086 # the variants' words are one argument each
LIBGL_ALWAYS_SOFTWARE=1 QT_QPA_PLATFORM=xcb "$peers/gltriangle-bench" --out "$root/bench" \
    --split gltriangle/qopenglwidget-qt6 --split gltriangle-qt5/qopenglwidget-qt5 \
    --split gltriangle/qopenglwidget-triangle-qt6 \
    --split gltriangle-qt5/qopenglwidget-triangle-qt5 \
    glx="$peers/peer-glx" gltriangle="$bench_dir/gltriangle" gltriangle-qt5="$qt5_dir/gltriangle" \
    gltriangle-buffered-lines="$bench_dir/gltriangle-buffered-lines" \
    gltriangle-qt5-buffered-lines="$qt5_dir/gltriangle-buffered-lines" \
    gltriangle-without-teardown-settle="$bench_dir/gltriangle-without-teardown-settle" \
    gltriangle-qt5-without-teardown-settle="$qt5_dir/gltriangle-without-teardown-settle" \
    --filled qopenglwidget-qt6="$egl $peers/peer-qopenglwidget-red-qt6" \
    --filled qopenglwidget-qt5="$egl $peers/peer-qopenglwidget-red-qt5" \
    --filled qwidget-qt6="$egl $peers/peer-qwidget-qt6" \
    --filled qwidget-qt5="$egl $peers/peer-qwidget-qt5" \
    qopenglwidget-triangle-qt6="$egl $peers/peer-qopenglwidget-triangle-qt6" \
    qopenglwidget-triangle-qt5="$egl $peers/peer-qopenglwidget-triangle-qt5" \
    glfw="$peers/peer-glfw" sdl2="$peers/peer-sdl2" freeglut="$peers/peer-freeglut" \
    qglwidget="$peers/peer-qglwidget" \
    --blank --start-only "$(any_frame 6)" --blank --start-only "$(any_frame 5)" $variants \
    "$@" gltriangle gltriangle-qt5 gltriangle-buffered-lines gltriangle-qt5-buffered-lines \
    gltriangle-without-teardown-settle gltriangle-qt5-without-teardown-settle \
    qopenglwidget-qt6 qopenglwidget-qt5 qwidget-qt6 qwidget-qt5 \
    qopenglwidget-triangle-qt6 qopenglwidget-triangle-qt5 \
    --blank "$(any_frame 6)" --blank "$(any_frame 5)" $wayland_variants
