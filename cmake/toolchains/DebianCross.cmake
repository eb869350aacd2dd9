# Shared part of the cross toolchain files: Debian's cross compilers for DAIRY_TRIPLET, the
# target's libraries from multiarch packages, and qemu-user to run what is built.
# Set DAIRY_TRIPLET, DAIRY_PROCESSOR and DAIRY_QEMU before including this file.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${DAIRY_PROCESSOR})
set(CMAKE_LIBRARY_ARCHITECTURE ${DAIRY_TRIPLET})

# A fresh machine has no cross compiler: one line names the command that installs it.
find_program(DAIRY_CROSS_GCC ${DAIRY_TRIPLET}-gcc)
if(NOT DAIRY_CROSS_GCC)
    message(FATAL_ERROR "${DAIRY_TRIPLET}-gcc is missing: run bash tools/cross.sh "
                        "$ENV{DAIRY_DEBIAN_ARCH} (--library for the game library alone)")
endif()
set(CMAKE_C_COMPILER ${DAIRY_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${DAIRY_TRIPLET}-g++)

# The cross package's own files live in /usr/<triplet>; the multiarch libraries and their
# headers in /usr/lib/<triplet> and /usr/include, found through the root "/".
set(CMAKE_FIND_ROOT_PATH /usr/${DAIRY_TRIPLET} /)
# Programs (javac, python3) are the build machine's; libraries, headers and packages the target's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The target's pkg-config (pkgconf:<arch>): the build machine's would hand out its own jansson
# and SDL2 without a word.
set(PKG_CONFIG_EXECUTABLE ${DAIRY_TRIPLET}-pkg-config CACHE FILEPATH "pkg-config of the target")

# Plain qemu-user: the target's loader and libc come from the multiarch packages at their usual
# paths. Giving qemu -L or QEMU_LD_PREFIX mixes the cross package's loader with that libc and
# hangs or crashes the first thread.
set(CMAKE_CROSSCOMPILING_EMULATOR ${DAIRY_QEMU})
