# The same trace on every processor we build for (x86-64, arm64, 32-bit ARM), in every build
# folder and for every target:
# - no fused multiply-add contraction: GCC fuses a*b+c on ARM by default, which rounds once
#   instead of twice and moves the last digit of a float (a touch position, an opacity);
# - 64-bit file offsets and inode numbers on 32-bit targets: without them readdir fails with
#   EOVERFLOW on a file system with 64-bit inode numbers, and every asset is "not found".
# Both change nothing on x86-64.
add_compile_options(-ffp-contract=off)
add_compile_definitions(_FILE_OFFSET_BITS=64)

# Programs that the tests start (the host, the asset checker, a test program itself) are built
# for the target: in a cross build they must be started through its emulator, since no binfmt
# handler runs them by themselves. The tests read it from DAIRY_EMULATOR ("" when native).
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " DAIRY_EMULATOR)

# GCC notes on ARM that an ABI detail of passing some structures changed in GCC 10; nothing here
# crosses that boundary with code built by an older compiler.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-psabi)
endif()
