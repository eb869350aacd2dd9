# 64-bit ARM (arm64), built with Debian's g++-aarch64-linux-gnu and run under qemu-aarch64.
set(DAIRY_TRIPLET aarch64-linux-gnu)
set(DAIRY_PROCESSOR aarch64)
set(DAIRY_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/DebianCross.cmake)
