# The installed layout, which the host relies on to find its files next to itself:
#   PREFIX/bin/dairy
#   PREFIX/lib/libdairygame.so
#   PREFIX/lib/libdairywindow.so  the window module, which `dairy window` opens beside itself
#   PREFIX/share/dairy/assets/    the asset pack
#   PREFIX/share/dairy/java/      the Java side's classes
# Binaries find the game library through RUNPATH $ORIGIN/../lib, so a prefix runs wherever it is
# moved. A build folder mirrors share/ with links (share/dairy/assets to the source's assets/,
# share/dairy/java to java/), so a built host finds its files the same way as an installed one.
set(DAIRY_INSTALL_DATA share/dairy)

function(dairy_install_runpath target)
    # RUNPATH, not the older RPATH: LD_LIBRARY_PATH can still point elsewhere when needed.
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
    target_link_options(${target} PRIVATE "LINKER:--enable-new-dtags")
endfunction()

if(TARGET game)
    dairy_install_runpath(game)
    install(TARGETS game LIBRARY DESTINATION lib)
endif()
if(DAIRY_LIBRARY_ONLY)
    return()
endif()

if(TARGET dairy)
    dairy_install_runpath(dairy)
    install(TARGETS dairy RUNTIME DESTINATION bin)
endif()
if(TARGET dairy_window)
    dairy_install_runpath(dairy_window)
    install(TARGETS dairy_window LIBRARY DESTINATION lib)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${DAIRY_INSTALL_DATA}/assets)
if(TARGET java_side)
    install(DIRECTORY ${DAIRY_JAVA_CLASSES}/ DESTINATION ${DAIRY_INSTALL_DATA}/java
            PATTERN .stamp EXCLUDE)
endif()

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/${DAIRY_INSTALL_DATA})
file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/${DAIRY_INSTALL_DATA}/assets
     SYMBOLIC)
file(CREATE_LINK ${DAIRY_JAVA_CLASSES} ${CMAKE_BINARY_DIR}/${DAIRY_INSTALL_DATA}/java SYMBOLIC)

# The install test: a fresh prefix, its layout and RUNPATH, and `dairy play` from it with the
# build folder and the source tree hidden.
if(DAIRY_TESTS AND TARGET dairy)
    add_test(NAME install.prefix
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/prefix_test.sh ${CMAKE_BINARY_DIR}
                     ${CMAKE_SOURCE_DIR})
    set_tests_properties(install.prefix PROPERTIES
        SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS install
        ENVIRONMENT "DAIRY_EMULATOR=${DAIRY_EMULATOR}")
endif()
