# Cross-compiles for 32-bit ARM Linux with Debian's arm-linux-gnueabihf
# compilers against a sysroot of Debian's own packages for that architecture,
# given as CMAKE_SYSROOT (scripts/cross.sh makes one).
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
