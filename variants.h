#ifndef VARIANTS_H
#define VARIANTS_H

// The program's variants, never installed. Each is built with one switch
// that takes one thing out, for the tool that measures or proves that thing:
// add_gltriangle(NAME SWITCH macro) in CMakeLists.txt. The benchmark builds
// one for each of its switches below (bench/variants.cmake reads this list),
// and CMake refuses a switch that is not here.
//
// switch                              takes out                        built by
// GLTRIANGLE_BUFFERED_LINES           each line's own write            the benchmark
// GLTRIANGLE_WITHOUT_TEARDOWN_SETTLE  the Wayland teardown's round trip the benchmark
// GLTRIANGLE_WITHOUT_OPENGL_CHECK     the OpenGL check                 the benchmark
// GLTRIANGLE_WITHOUT_STACK_ON_TOP     the drawing stacked on top       the benchmark
// GLTRIANGLE_WITHOUT_START_SIZE_WATCH the start-size watch             the benchmark
// GLTRIANGLE_WITHOUT_PROCESS_CARE     the care of the process          the benchmark
// GLTRIANGLE_WITHOUT_EGL_CHOICE       the EGL choice on X11            the benchmark
// GLTRIANGLE_BUSY_START               nothing: adds a frame at start   the tests (busy start)

#if defined(GLTRIANGLE_BUFFERED_LINES) + defined(GLTRIANGLE_WITHOUT_TEARDOWN_SETTLE)          \
        + defined(GLTRIANGLE_WITHOUT_OPENGL_CHECK) + defined(GLTRIANGLE_WITHOUT_STACK_ON_TOP) \
        + defined(GLTRIANGLE_WITHOUT_START_SIZE_WATCH)                                        \
        + defined(GLTRIANGLE_WITHOUT_PROCESS_CARE) + defined(GLTRIANGLE_WITHOUT_EGL_CHOICE)   \
        + defined(GLTRIANGLE_BUSY_START)                                                      \
    > 1
#error "a variant has one switch, so that what it measures is that one thing"
#endif

#endif
