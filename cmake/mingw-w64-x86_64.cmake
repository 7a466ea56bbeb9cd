# Cross-compiles for 64-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-x86-64):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The POSIX-thread variant of the compiler is used: its C++ library has
# std::mutex, which GoogleTest needs, and one variant throughout keeps the
# tests and the programs on the same runtime. Everything is linked
# statically, so each .exe runs on a bare Windows with no DLL beside it.
# Where Wine is installed, it runs the cross-built tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(D88CUT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${D88CUT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${D88CUT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${D88CUT_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${D88CUT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread inside the .exe; only system DLLs
# (KERNEL32, msvcrt, SHELL32) are imported.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Wine's 64-bit loader itself: Debian's /usr/bin/wine wrapper prints a
# hint about the 32-bit half on every start.
find_program(D88CUT_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(D88CUT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${D88CUT_WINE})
endif()
