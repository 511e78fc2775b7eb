# Cross-building for 64-bit Windows on Debian with mingw-w64:
#   cmake -S . -B build-windows/game \
#     -DCMAKE_TOOLCHAIN_FILE=scripts/mingw-w64-x86_64.cmake \
#     -DCMAKE_PREFIX_PATH=<the SDL2 built for Windows>
# (scripts/windows.sh does this). The posix-thread flavour of Debian's
# compilers, for std::thread and std::mutex. Libraries, headers and CMake
# packages are found only in mingw's own sysroot and in the folders
# CMAKE_PREFIX_PATH names, never in the host's /usr; programs (pkg-config,
# the build-time tools) are the host's. pkg-config reads only the .pc files
# of those same folders, so `pkg_check_modules(... sdl2)` finds the Windows
# SDL2 and never the host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORBIVANE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORBIVANE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORBIVANE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORBIVANE_MINGW_TRIPLET}-windres)
set(ORBIVANE_MINGW_SYSROOT /usr/${ORBIVANE_MINGW_TRIPLET})

# The folders searched for libraries and headers: the sysroot, and each
# prefix the caller names (CMake leaves a path that is already under one of
# these roots as it is, so the prefixes' own lib/ and include/ are found too).
set(CMAKE_FIND_ROOT_PATH ${ORBIVANE_MINGW_SYSROOT} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The checks' test projects (check_cxx_source_compiles and the like) read
# this file again: hand them the prefixes too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CMAKE_PREFIX_PATH)

# pkg-config: the host's program on the Windows .pc files alone. LIBDIR
# replaces its default search path (the host's /usr/lib/.../pkgconfig); the
# .pc files hold absolute paths already, so no sysroot is put before them.
set(orbivane_pcdirs "")
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
  list(APPEND orbivane_pcdirs ${prefix}/lib/pkgconfig ${prefix}/share/pkgconfig)
endforeach()
list(APPEND orbivane_pcdirs ${ORBIVANE_MINGW_SYSROOT}/lib/pkgconfig)
string(REPLACE ";" ":" orbivane_pcdirs "${orbivane_pcdirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${orbivane_pcdirs}")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# A PKG_CONFIG_PATH from the caller's shell would bring the host's files back.
unset(ENV{PKG_CONFIG_PATH})
unset(orbivane_pcdirs)
