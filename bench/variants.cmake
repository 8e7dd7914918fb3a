# gltriangle with one thing taken out, to measure what that thing costs; for
# the benchmark only, never installed.

# Its lines left to the C library's buffer instead of written as they happen.
add_gltriangle(gltriangle-buffered-lines)
target_compile_definitions(gltriangle-buffered-lines PRIVATE GLTRIANGLE_BUFFERED_LINES)
