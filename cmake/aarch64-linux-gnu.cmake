# Cross-compiles for 64-bit ARM Linux (Debian's arm64: a Raspberry Pi with
# a 64-bit system, most ARM servers) with Debian's g++-aarch64-linux-gnu:
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# Where qemu-user is installed, it runs the cross-built tests.
set(D88CUT_LINUX_TRIPLE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(D88CUT_QEMU_ARCH aarch64)
set(D88CUT_DEBIAN_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
