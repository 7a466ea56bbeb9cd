# Cross-compiles for 32-bit ARM Linux with hardware floating point
# (Debian's armhf: Raspberry Pi OS's 32-bit systems) with Debian's
# g++-arm-linux-gnueabihf:
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
# Where qemu-user is installed, it runs the cross-built tests.
set(D88CUT_LINUX_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(D88CUT_QEMU_ARCH arm)
set(D88CUT_DEBIAN_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
# GCC notes on every std::vector iterator passed by value that GCC 7.1
# changed how this ABI passes it: nothing built here links with code of a
# compiler that old.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
