# gltriangle with one thing taken out, to measure what that thing costs; for
# the benchmark only, never installed.

# Its lines left to the C library's buffer instead of written as they happen.
add_gltriangle(gltriangle-buffered-lines SWITCH GLTRIANGLE_BUFFERED_LINES)

# Its teardown on Wayland without the round trip that settles the toolkit's
# reading of the display first, for what that costs the exit.
add_gltriangle(gltriangle-without-teardown-settle SWITCH GLTRIANGLE_WITHOUT_TEARDOWN_SETTLE)

# Without one of the safeguards around its start, each in turn: the OpenGL
# check, the drawing stacked on top with its texture format, the start-size
# watch, the care of the process, and the EGL choice on X11.
foreach(safeguard opengl-check stack-on-top start-size-watch process-care egl-choice)
    string(TOUPPER "GLTRIANGLE_WITHOUT_${safeguard}" definition)
    string(REPLACE "-" "_" definition "${definition}")
    add_gltriangle(gltriangle-without-${safeguard} SWITCH ${definition})
endforeach()
