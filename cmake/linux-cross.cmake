# What the toolchain files for Linux on other processors share (each sets
# D88CUT_LINUX_TRIPLE, CMAKE_SYSTEM_PROCESSOR, D88CUT_QEMU_ARCH and
# D88CUT_DEBIAN_ARCH first): Debian's cross compiler of that triple, its C
# library under /usr/TRIPLE, and qemu-user to run what is built there.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${D88CUT_LINUX_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${D88CUT_LINUX_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${D88CUT_LINUX_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The package's architecture, as Debian names it, for the .deb and the
# tarball's name.
set(D88CUT_PACKAGE_ARCH ${D88CUT_DEBIAN_ARCH})

# qemu-user runs the cross-built tests, each program with the target's
# dynamic loader and libraries from the cross C library's folder.
find_program(D88CUT_QEMU qemu-${D88CUT_QEMU_ARCH} NO_CMAKE_FIND_ROOT_PATH)
if(D88CUT_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${D88CUT_QEMU} -L /usr/${D88CUT_LINUX_TRIPLE})
endif()
