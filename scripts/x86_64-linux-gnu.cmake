# Builds for 64-bit x86 Linux, this machine's own processor, as a cross build
# with Debian's x86_64-linux-gnu compilers against a sysroot of Debian's own
# packages, given as CMAKE_SYSROOT (scripts/cross.sh makes one), such as a
# toolkit that conflicts with the system's own.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_LIBRARY_ARCHITECTURE x86_64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
