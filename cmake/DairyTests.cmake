# One GoogleTest program per folder of tests/; CTest lists each of its cases as a test of its own,
# named "<area>.<Suite>.<Case>" and labelled with the area, so `ctest -R` or `ctest -L` picks
# cases and they run in parallel. The cases are listed when CTest runs (not at build time), so a
# cross build that cannot run its programs still builds. With DAIRY_TEST_EACH_CASE off, CTest
# runs each program once, as the test "<area>", for all of its cases.
include(GoogleTest)
# Engine areas link the static engine; game areas link the shared game library (which carries
# the engine), never both, so each process has one copy of the engine's singletons.
set(DAIRY_ENGINE_TEST_AREAS core scene actions director input content storage audio jni render
                            window)
set(DAIRY_GAME_TEST_AREAS app bridge scenes overlays host assets)
# Libraries an engine area links before the engine (they use its symbols without linking it).
set(DAIRY_TEST_LIBRARIES_render engine_render)
# The plist tests write binary particle files with libplist.
set(DAIRY_TEST_LIBRARIES_content PkgConfig::PLIST)
# The window's own program is the one test program that links SDL (the window module's code).
set(DAIRY_TEST_LIBRARIES_window engine_render)
if(TARGET engine_window)
    set(DAIRY_TEST_LIBRARIES_window engine_window engine_render)
    set(DAIRY_TEST_DEFINITIONS_window DAIRY_WITH_WINDOW=1)
endif()
if(TARGET dairy_window)
    # The host's tests know whether the built host has its window.
    set(DAIRY_TEST_DEFINITIONS_host DAIRY_WITH_WINDOW=1)
endif()
# A suite whose name ends in "Child" is the half of a test that its program runs in a child
# process of its own (MisbehavingJavaTest's MissingJavaClassChild): never listed or run as a test
# of its own, where it could only skip.
set(DAIRY_TEST_CHILD_FILTER "-*Child.*")
# The test presets run as many tests at once as this machine has processors: each test takes one
# slot of the resource "processors", of which ctest-resources.json (the presets' resource file)
# holds one a processor; the presets' job count is only an upper bound.
set(DAIRY_TEST_RESOURCES "processors:1")
execute_process(COMMAND nproc OUTPUT_VARIABLE DAIRY_PROCESSORS OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE nproc_failed)
if(nproc_failed OR NOT DAIRY_PROCESSORS MATCHES "^[1-9][0-9]*$")
    cmake_host_system_information(RESULT DAIRY_PROCESSORS QUERY NUMBER_OF_LOGICAL_CORES)
endif()
file(WRITE ${CMAKE_BINARY_DIR}/ctest-resources.json
     "{\"version\": {\"major\": 1, \"minor\": 0},\n"
     " \"local\": [{\"processors\": [{\"id\": \"0\", \"slots\": ${DAIRY_PROCESSORS}}]}]}\n")
# The tests added with add_test (the listed cases take theirs as they are listed, below), once
# every file has added its own.
function(dairy_tests_take_a_processor_each)
    get_property(tests DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY TESTS)
    if(tests)
        set_tests_properties(${tests} PROPERTIES RESOURCE_GROUPS ${DAIRY_TEST_RESOURCES})
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL dairy_tests_take_a_processor_each)

# Areas whose programs start a JVM of their own.
set(DAIRY_JVM_TEST_AREAS jni bridge app host scenes overlays)

# The tests' Java classes: tests/<area>/java/**/*.java go on the test JVM's class path;
# tests/<area>/java-isolated/**/*.java are kept off it (for tests of class loaders).
set(DAIRY_TEST_JAVA_CLASSES ${CMAKE_BINARY_DIR}/test-java)
set(DAIRY_TEST_JAVA_ISOLATED_CLASSES ${CMAKE_BINARY_DIR}/test-java-isolated)
file(GLOB_RECURSE DAIRY_TEST_JAVA_ALL CONFIGURE_DEPENDS tests/*.java)
set(DAIRY_TEST_JAVA_SOURCES ${DAIRY_TEST_JAVA_ALL})
set(DAIRY_TEST_JAVA_ISOLATED_SOURCES ${DAIRY_TEST_JAVA_ALL})
list(FILTER DAIRY_TEST_JAVA_SOURCES INCLUDE REGEX "/tests/[^/]+/java/")
list(FILTER DAIRY_TEST_JAVA_ISOLATED_SOURCES INCLUDE REGEX "/tests/[^/]+/java-isolated/")
set(DAIRY_TEST_JAVA_STAMPS)
foreach(kind IN ITEMS "" _ISOLATED)
    set(out ${DAIRY_TEST_JAVA${kind}_CLASSES})
    if(DAIRY_TEST_JAVA${kind}_SOURCES)
        add_custom_command(
            OUTPUT ${out}/.stamp
            COMMAND ${CMAKE_COMMAND} -E rm -rf ${out}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
            COMMAND ${Java_JAVAC_EXECUTABLE} -Xlint:all -Werror -d ${out}
                    ${DAIRY_TEST_JAVA${kind}_SOURCES}
            COMMAND ${CMAKE_COMMAND} -E touch ${out}/.stamp
            DEPENDS ${DAIRY_TEST_JAVA${kind}_SOURCES}
            COMMENT "Compiling the tests' Java classes into ${out}")
        list(APPEND DAIRY_TEST_JAVA_STAMPS ${out}/.stamp)
    endif()
endforeach()
if(DAIRY_TEST_JAVA_STAMPS)
    add_custom_target(test_java ALL DEPENDS ${DAIRY_TEST_JAVA_STAMPS})
endif()

# Where the tests find the tree, the pack and the Java classes (the programs and the harness).
set(DAIRY_TEST_DEFINITIONS
    DAIRY_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    DAIRY_ASSETS="${CMAKE_SOURCE_DIR}/assets"
    DAIRY_JAVA_CLASSES="${DAIRY_JAVA_CLASSES}"
    DAIRY_TEST_JAVA_CLASSES="${DAIRY_TEST_JAVA_CLASSES}"
    DAIRY_TEST_JAVA_ISOLATED_CLASSES="${DAIRY_TEST_JAVA_ISOLATED_CLASSES}"
    DAIRY_BINARY_DIR="${CMAKE_BINARY_DIR}")

# The shared harness of tests/support is compiled once per build, not once per program: one
# object library per kind of program. Only the files that talk to the test JVM are built twice,
# with and without it (DAIRY_WITH_JVM). The object libraries only compile against the engine and
# the game; each program links the one copy of the engine it is meant to have.
file(GLOB_RECURSE DAIRY_SUPPORT_ENGINE CONFIGURE_DEPENDS tests/support/engine/*.cpp)
file(GLOB_RECURSE DAIRY_SUPPORT_GAME CONFIGURE_DEPENDS tests/support/game/*.cpp)
set(DAIRY_SUPPORT_ENGINE_JVM ${CMAKE_SOURCE_DIR}/tests/support/engine/JvmEnvironment.cpp)
set(DAIRY_SUPPORT_GAME_JVM ${CMAKE_SOURCE_DIR}/tests/support/game/GameTest.cpp
                           ${CMAKE_SOURCE_DIR}/tests/support/game/JavaSide.cpp)
list(REMOVE_ITEM DAIRY_SUPPORT_ENGINE ${DAIRY_SUPPORT_ENGINE_JVM})
list(REMOVE_ITEM DAIRY_SUPPORT_GAME ${DAIRY_SUPPORT_GAME_JVM})

# Test code is compiled with light optimisation and line tables only (in the optimised builds):
# it is glue around calls into the engine and the game, which keep their own flags, and -O2 -g
# makes each test file cost about twice the time to compile for no gain in what the tests check
# or in how fast they run; a failure's file and line are still named.
set(DAIRY_TEST_COMPILE_OPTIONS "$<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O1;-g1>")

function(dairy_add_test_support name layer)
    add_library(${name} OBJECT ${ARGN})
    target_compile_options(${name} PRIVATE ${DAIRY_TEST_COMPILE_OPTIONS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${layer} GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE ${DAIRY_TEST_DEFINITIONS})
endfunction()

dairy_add_test_support(test_support_engine engine ${DAIRY_SUPPORT_ENGINE})
dairy_add_test_support(test_support_engine_jvm engine ${DAIRY_SUPPORT_ENGINE_JVM})
target_compile_definitions(test_support_engine_jvm PRIVATE DAIRY_WITH_JVM=1)
if(TARGET game)
    dairy_add_test_support(test_support_game game ${DAIRY_SUPPORT_GAME})
    dairy_add_test_support(test_support_game_jvm game ${DAIRY_SUPPORT_GAME_JVM})
    target_compile_definitions(test_support_game_jvm PRIVATE DAIRY_WITH_JVM=1)
    # GameTest without the JVM, for game areas that have none.
    dairy_add_test_support(test_support_game_plain game
                           ${CMAKE_SOURCE_DIR}/tests/support/game/GameTest.cpp)
endif()

set(DAIRY_TEST_ENV
    "DAIRY_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    "DAIRY_ASSETS=${CMAKE_SOURCE_DIR}/assets"
    "DAIRY_JAVA_CLASSES=${DAIRY_JAVA_CLASSES}"
    "DAIRY_EMULATOR=${DAIRY_EMULATOR}")
if(DAIRY_SANITIZE)
    # The JVM installs its own SIGSEGV handler and touches guard pages on purpose.
    list(APPEND DAIRY_TEST_ENV
         "ASAN_OPTIONS=detect_leaks=1:handle_segv=0:allow_user_segv_handler=1:detect_stack_use_after_return=0"
         "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0"
         "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()

# Test files compiled alone, outside their area's unity units: each has a helper of the same
# name as one of another file of its area (file-local, so apart they do not clash), or a fixture
# in an unnamed namespace, which GCC refuses in a file included into another.
set(DAIRY_TEST_FILES_ALONE
    bridge/MisbehavingJavaTest.cpp
    content/AssetCheckTest.cpp
    content/SharedPackTest.cpp
    content/StationScenesTest.cpp
    overlays/mainAdTest.cpp
    scenes/GamePlaySceneFifteenTest.cpp
    scenes/GamePlaySceneFourteenTest.cpp
    scenes/GamePlaySceneFourTest.cpp
    scenes/GamePlaySceneThirteenTest.cpp
    scenes/GamePlaySceneTwelveTest.cpp
    scenes/WholeChainTest.cpp)
list(TRANSFORM DAIRY_TEST_FILES_ALONE PREPEND ${CMAKE_SOURCE_DIR}/tests/)

function(dairy_add_test_area area kind)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS tests/${area}/*.cpp)
    if(NOT srcs)
        return()
    endif()
    set(name test_${area})
    set(support test_support_engine)
    if(area IN_LIST DAIRY_JVM_TEST_AREAS)
        list(APPEND support test_support_engine_jvm)
    endif()
    if(kind STREQUAL "engine")
        add_executable(${name} ${srcs})
        target_link_libraries(${name} PRIVATE ${DAIRY_TEST_LIBRARIES_${area}} engine)
    else()
        if(NOT TARGET game)
            return()
        endif()
        list(APPEND support test_support_game)
        if(area IN_LIST DAIRY_JVM_TEST_AREAS)
            list(APPEND support test_support_game_jvm)
        else()
            list(APPEND support test_support_game_plain)
        endif()
        add_executable(${name} ${srcs})
        target_link_libraries(${name} PRIVATE game PkgConfig::JANSSON)
    endif()
    # The harness's objects, as sources: they carry no link of their own to the engine.
    foreach(library IN LISTS support)
        target_sources(${name} PRIVATE $<TARGET_OBJECTS:${library}>)
    endforeach()
    target_compile_definitions(${name} PRIVATE ${DAIRY_TEST_DEFINITIONS_${area}})
    target_compile_options(${name} PRIVATE ${DAIRY_TEST_COMPILE_OPTIONS})
    # The area's files compiled together, up to eight a unit: GoogleTest's and the engine's
    # headers are parsed once a unit instead of once a file (most of a test file's compile time).
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    set_source_files_properties(${DAIRY_TEST_FILES_ALONE} TARGET_DIRECTORY ${name}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock Threads::Threads ${CMAKE_DL_LIBS})
    target_compile_definitions(${name} PRIVATE ${DAIRY_TEST_DEFINITIONS})
    if(area IN_LIST DAIRY_JVM_TEST_AREAS)
        target_link_libraries(${name} PRIVATE ${JAVA_JVM_LIBRARY})
        set_target_properties(${name} PROPERTIES BUILD_RPATH "${DAIRY_JVM_DIR}")
        target_compile_definitions(${name} PRIVATE DAIRY_WITH_JVM=1)
        if(TARGET java_side)
            add_dependencies(${name} java_side)
        endif()
        if(TARGET test_java)
            add_dependencies(${name} test_java)
        endif()
    endif()
    if(TARGET dairy)
        add_dependencies(${name} dairy)
        target_compile_definitions(${name} PRIVATE DAIRY_HOST="$<TARGET_FILE:dairy>"
                                                   DAIRY_APP="${CMAKE_BINARY_DIR}/dairy-app")
    endif()
    # Tests of broken packs run the asset checker on them.
    if(TARGET asset_check)
        add_dependencies(${name} asset_check)
    endif()
    if(NOT DAIRY_TEST_EACH_CASE)
        add_test(NAME ${area} COMMAND ${name} --gtest_filter=${DAIRY_TEST_CHILD_FILTER})
        set_tests_properties(${area} PROPERTIES LABELS ${area} TIMEOUT 900
                                                ENVIRONMENT "${DAIRY_TEST_ENV}")
        return()
    endif()
    gtest_discover_tests(${name}
        TEST_PREFIX "${area}."
        NO_PRETTY_VALUES
        TEST_FILTER ${DAIRY_TEST_CHILD_FILTER}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT 900 LABELS ${area})
    # gtest_discover_tests flattens a list given as a property's value, so the environment is set
    # on the listed cases by a file CTest reads after listing them (${name}_TESTS holds them).
    set(environment_file ${CMAKE_BINARY_DIR}/${name}_environment.cmake)
    file(WRITE ${environment_file}
         "if(${name}_TESTS)\n"
         "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${DAIRY_TEST_ENV}\"\n"
         "                       RESOURCE_GROUPS ${DAIRY_TEST_RESOURCES})\n"
         "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()

foreach(area IN LISTS DAIRY_ENGINE_TEST_AREAS)
    dairy_add_test_area(${area} engine)
endforeach()
foreach(area IN LISTS DAIRY_GAME_TEST_AREAS)
    dairy_add_test_area(${area} game)
endforeach()

# No child half is listed (or, in a build that runs each program once, run) as a test.
if(TARGET test_bridge)
    add_test(NAME tests.child_cases_unlisted
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/ctest/child_cases_test.sh ${CMAKE_BINARY_DIR}
                     $<TARGET_FILE:test_bridge>)
    set_tests_properties(tests.child_cases_unlisted PROPERTIES TIMEOUT 120 LABELS tests
                         ENVIRONMENT "DAIRY_EMULATOR=${DAIRY_EMULATOR}")
endif()
# The test presets run as many tests at once as the machine has processors.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
    add_test(NAME tests.processors
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/ctest/processors_test.py
                     ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
    set_tests_properties(tests.processors PROPERTIES TIMEOUT 120 LABELS tests)
endif()
