# The part of the cross toolchain files that every Debian architecture
# shares; each of them sets CMAKE_SYSTEM_PROCESSOR and
# CMAKE_LIBRARY_ARCHITECTURE (the Debian triplet) first, then includes this.
# The compilers are Debian's for that triplet, and libraries, headers and the
# toolkit's packages come only from CMAKE_SYSROOT (scripts/cross.sh makes
# one), never from the build machine; the toolkit's code generators are the
# build machine's own.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${CMAKE_LIBRARY_ARCHITECTURE}-gcc)
set(CMAKE_CXX_COMPILER ${CMAKE_LIBRARY_ARCHITECTURE}-g++)

if(NOT CMAKE_SYSROOT)
    message(FATAL_ERROR
            "Set CMAKE_SYSROOT to a root of Debian's packages for ${CMAKE_LIBRARY_ARCHITECTURE}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${CMAKE_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    ${CMAKE_SYSROOT}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/pkgconfig:${CMAKE_SYSROOT}/usr/share/pkgconfig)
