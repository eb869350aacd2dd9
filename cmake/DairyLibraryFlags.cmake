# How a phone's library and every archive linked into it are compiled: the portable flags of
# every build, position-independent code, hidden symbols (the library exports only what its
# version script names) and a section for each function and object, so that the link drops
# whatever nothing reaches. Included by the library-only build and, as CMAKE_PROJECT_INCLUDE,
# by each dependency that tools/deps-from-source.sh builds.
include(${CMAKE_CURRENT_LIST_DIR}/DairyPortable.cmake)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
add_compile_options(-ffunction-sections -fdata-sections)
