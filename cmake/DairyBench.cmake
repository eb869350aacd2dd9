# Benchmarks: bench/engine_*.cpp link the engine, bench/game_*.cpp link the game library and the
# shared set-up of bench/support/; bench/host_start.cpp starts the built host and an empty
# program (bench/support/EmptyProgram.cpp) and links neither.
file(GLOB DAIRY_ENGINE_BENCH CONFIGURE_DEPENDS bench/engine_*.cpp)
file(GLOB DAIRY_GAME_BENCH CONFIGURE_DEPENDS bench/game_*.cpp)

foreach(src IN LISTS DAIRY_ENGINE_BENCH DAIRY_GAME_BENCH)
    get_filename_component(stem ${src} NAME_WE)
    set(name bench_${stem})
    add_executable(${name} ${src})
    if(src IN_LIST DAIRY_ENGINE_BENCH)
        target_link_libraries(${name} PRIVATE engine_render engine)
    elseif(TARGET game)
        target_sources(${name} PRIVATE bench/support/GameBench.cpp)
        # The game library carries the engine and the renderer; pixman for the plain fills that
        # bench_game_render sets the real frames against.
        target_link_libraries(${name} PRIVATE game PkgConfig::JANSSON PkgConfig::PIXMAN)
    endif()
    target_link_libraries(${name} PRIVATE benchmark::benchmark Threads::Threads
                                          ${JAVA_JVM_LIBRARY})
    set_target_properties(${name} PROPERTIES BUILD_RPATH "${DAIRY_JVM_DIR}")
    target_compile_definitions(${name} PRIVATE
        DAIRY_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        DAIRY_ASSETS="${CMAKE_SOURCE_DIR}/assets"
        DAIRY_JAVA_CLASSES="${DAIRY_JAVA_CLASSES}"
        DAIRY_TEST_JAVA_CLASSES="${CMAKE_BINARY_DIR}/test-java")
    if(TARGET java_side)
        add_dependencies(${name} java_side)
    endif()
    # The tests' Java classes (built with DAIRY_TESTS) give benchmarks something to call.
    if(TARGET test_java)
        add_dependencies(${name} test_java)
    endif()
endforeach()

if(TARGET dairy)
    add_executable(empty_program bench/support/EmptyProgram.cpp)
    add_executable(bench_host_start bench/host_start.cpp)
    target_link_libraries(bench_host_start PRIVATE benchmark::benchmark Threads::Threads)
    target_compile_definitions(bench_host_start PRIVATE DAIRY_HOST="$<TARGET_FILE:dairy>"
                               DAIRY_EMPTY_PROGRAM="$<TARGET_FILE:empty_program>")
    add_dependencies(bench_host_start dairy empty_program)
endif()
