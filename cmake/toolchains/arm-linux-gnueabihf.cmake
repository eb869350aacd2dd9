# 32-bit ARM (ARMv7, hard float: armhf), built with Debian's g++-arm-linux-gnueabihf and run under
# qemu-arm.
set(DAIRY_TRIPLET arm-linux-gnueabihf)
set(DAIRY_PROCESSOR armv7l)
set(DAIRY_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
