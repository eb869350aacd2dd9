# libFuzzer targets, built in the sanitizer build (preset asan) beside the test programs: one
# clang build with AddressSanitizer and UndefinedBehaviorSanitizer serves both. The code the
# targets fuzz gets libFuzzer's coverage instrumentation (-fsanitize=fuzzer-no-link) and the
# targets in fuzz/ link libFuzzer's main (-fsanitize=fuzzer). Only clang has libFuzzer, so the
# option refuses any other compiler.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
    # A folder first configured with GCC (build-asan/ was GCC's before) and now given clang by
    # the preset: CMake clears its cache but runs this one pass with the old compiler.
    message(FATAL_ERROR "DAIRY_FUZZ needs clang, and ${CMAKE_BINARY_DIR} is configured with "
                        "${CMAKE_CXX_COMPILER_ID}: configure a fresh folder with CC=clang "
                        "CXX=clang++, as the asan preset does (a folder that another compiler "
                        "configured takes the preset's clang when configured once more)")
endif()
# Fuzzing finds faults through the sanitizers; without them most inputs that corrupt memory
# would pass unseen.
if(NOT DAIRY_SANITIZE)
    message(FATAL_ERROR "DAIRY_FUZZ builds in the sanitizer build: turn DAIRY_SANITIZE on too "
                        "(the asan preset does)")
endif()

# The host's script reader and what it uses, compiled into fuzz_script alone: the host library
# is built without coverage, and the reader is all of it the target needs.
set(DAIRY_FUZZ_SCRIPT_READER host/script/Script.cpp host/script/ScriptLanguage.cpp
                             host/script/ScriptParser.cpp host/commands/NearestWord.cpp
                             host/fingers/Target.cpp)
list(TRANSFORM DAIRY_FUZZ_SCRIPT_READER PREPEND ${CMAKE_SOURCE_DIR}/)

# dairy_fuzz_coverage(TARGET ...): the targets' own sources get libFuzzer's coverage. Only the
# libraries the fuzz targets feed take it: the test programs and the host, which link the same
# libraries, run without the libFuzzer runtime (the sanitizer runtime's empty coverage callbacks
# stand in) and need not pay for counters of their own.
function(dairy_fuzz_coverage)
    foreach(target IN LISTS ARGN)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endforeach()
endfunction()

# One executable per fuzz/fuzz_*.cpp. Targets of the engine's readers link the static engine;
# fuzz_bridge_* and fuzz_game_* link the game library, which carries the engine; fuzz_script
# compiles the host's script reader and links the engine.
function(dairy_add_fuzz_targets)
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
    foreach(src IN LISTS srcs)
        get_filename_component(name ${src} NAME_WE)
        add_executable(${name} ${src})
        dairy_fuzz_coverage(${name})
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        if(name STREQUAL "fuzz_script")
            target_sources(${name} PRIVATE ${DAIRY_FUZZ_SCRIPT_READER})
            # The host's include root, as host/CMakeLists.txt lays it out.
            target_include_directories(${name} PRIVATE ${CMAKE_BINARY_DIR}/include/host)
            target_link_libraries(${name} PRIVATE engine)
        elseif(name MATCHES "^fuzz_(bridge|game)_")
            # The game library carries the engine and its renderer.
            target_link_libraries(${name} PRIVATE game PkgConfig::JANSSON)
        else()
            target_link_libraries(${name} PRIVATE engine)
        endif()
        target_compile_definitions(${name} PRIVATE DAIRY_ASSETS="${CMAKE_SOURCE_DIR}/assets")
    endforeach()
endfunction()
