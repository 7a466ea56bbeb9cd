# Cross-compiles for IBM Z Linux (Debian's s390x) with Debian's
# g++-s390x-linux-gnu: a big-endian processor, on which the D88 reader's
# little-endian fields must decode as on any other:
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake
# Where qemu-user is installed, it runs the cross-built tests.
set(D88CUT_LINUX_TRIPLE s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(D88CUT_QEMU_ARCH s390x)
set(D88CUT_DEBIAN_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
