# libFuzzer builds: every object of the build gets coverage instrumentation and the address and
# undefined-behaviour sanitizers; the targets in fuzz/ link libFuzzer's main. Only clang has
# libFuzzer, so the option refuses any other compiler. tools/fuzz.sh configures such a build.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "DAIRY_FUZZ needs clang: configure a fresh folder with CC=clang "
                        "CXX=clang++ (tools/fuzz.sh does)")
endif()
if(DAIRY_SANITIZE)
    message(FATAL_ERROR "DAIRY_FUZZ brings its own sanitizers: leave DAIRY_SANITIZE off")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                    -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)

# The host's script reader and what it uses, compiled into fuzz_script alone: the rest of the
# host library (its commands, runners and playbooks) is most of a fuzzing build's compile time
# and none of the reader's.
set(DAIRY_FUZZ_SCRIPT_READER host/script/Script.cpp host/script/ScriptLanguage.cpp
                             host/script/ScriptParser.cpp host/commands/NearestWord.cpp
                             host/fingers/Target.cpp)
list(TRANSFORM DAIRY_FUZZ_SCRIPT_READER PREPEND ${CMAKE_SOURCE_DIR}/)

# One executable per fuzz/fuzz_*.cpp. Targets of the engine's readers link the static engine;
# fuzz_bridge_* and fuzz_game_* link the game library, which carries the engine; fuzz_script
# compiles the host's script reader and links the engine.
function(dairy_add_fuzz_targets)
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/fuzz_*.cpp)
    foreach(src IN LISTS srcs)
        get_filename_component(name ${src} NAME_WE)
        add_executable(${name} ${src})
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        if(name STREQUAL "fuzz_script")
            target_sources(${name} PRIVATE ${DAIRY_FUZZ_SCRIPT_READER})
            # The host's include root, as host/CMakeLists.txt lays it out.
            target_include_directories(${name} PRIVATE ${CMAKE_BINARY_DIR}/include/host)
            target_link_libraries(${name} PRIVATE engine)
        elseif(name MATCHES "^fuzz_bridge_")
            target_link_libraries(${name} PRIVATE game PkgConfig::JANSSON)
        elseif(name MATCHES "^fuzz_game_")
            # The game's scenes, drawn: the renderer goes before the library that carries the
            # engine it uses.
            target_link_libraries(${name} PRIVATE game PkgConfig::JANSSON)
        else()
            target_link_libraries(${name} PRIVATE engine)
        endif()
        target_compile_definitions(${name} PRIVATE DAIRY_ASSETS="${CMAKE_SOURCE_DIR}/assets")
    endforeach()
endfunction()
