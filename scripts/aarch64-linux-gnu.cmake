# Cross-compiles for 64-bit ARM Linux with Debian's aarch64-linux-gnu compilers
# against a sysroot of Debian's own packages for that architecture, given as
# CMAKE_SYSROOT (scripts/cross.sh makes one).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
