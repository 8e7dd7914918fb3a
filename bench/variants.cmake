# gltriangle with one thing taken out, to measure what that thing costs; for
# the benchmark only, never installed. One for each of the benchmark's
# switches in variants.h, named after it: GLTRIANGLE_WITHOUT_OPENGL_CHECK
# builds gltriangle-without-opengl-check.
foreach(switch IN LISTS GLTRIANGLE_BENCH_SWITCHES)
    string(REGEX REPLACE "^GLTRIANGLE_" "" name ${switch})
    string(TOLOWER ${name} name)
    string(REPLACE "_" "-" name ${name})
    add_gltriangle(gltriangle-${name} SWITCH ${switch})
endforeach()
