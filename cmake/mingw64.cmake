# Cross-compiles for 64-bit Windows on Debian with mingw-w64 (make windows). The -posix
# compilers: the win32-thread ones lack std::thread. The C libraries come from one prefix
# (scripts/build-windows-deps, passed as VARNEX_WINDOWS_PREFIX); nothing is looked up on the
# building machine but the compilers' own Windows headers and libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VARNEX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VARNEX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VARNEX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VARNEX_MINGW}-windres)

# The prefix also reaches try_compile projects, which read the toolchain file anew.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VARNEX_WINDOWS_PREFIX)
if(NOT VARNEX_WINDOWS_PREFIX AND DEFINED ENV{VARNEX_WINDOWS_PREFIX})
  set(VARNEX_WINDOWS_PREFIX "$ENV{VARNEX_WINDOWS_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH "${VARNEX_WINDOWS_PREFIX}" /usr/${VARNEX_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config answers from the prefix only, with the libraries a static link needs.
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_LIBDIR} "${VARNEX_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(PKG_CONFIG_ARGN --static)

# Wholly static: a program that needs libwinpthread-1.dll or the gcc runtime DLLs ends silently
# under Wine (and on a player's machine without them).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests and build steps run the Windows programs in Debian's 64-bit Wine loader (package
# wine64; it is not on PATH).
find_program(VARNEX_WINE64 wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
if(VARNEX_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${VARNEX_WINE64}")
endif()
