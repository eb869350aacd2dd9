# The installed layout, which the host relies on to find its files next to itself:
#   PREFIX/bin/dairy
#   PREFIX/bin/dairy-app          the reference app's launcher
#   PREFIX/lib/libdairygame.so
#   PREFIX/lib/libdairywindow.so  the window module, which `dairy window` opens beside itself
#   PREFIX/share/dairy/assets/    the asset pack
#   PREFIX/share/dairy/java/      the Java side's classes
# Binaries find the game library through RUNPATH $ORIGIN/../lib, so a prefix runs wherever it is
# moved. A build folder mirrors share/ with links (share/dairy/assets to the source's assets/,
# share/dairy/java to java/), so a built host finds its files the same way as an installed one.
set(DAIRY_INSTALL_DATA share/dairy)

# CMake's own install(TARGETS) would have the build folder's RUNPATH end in an empty entry (it
# pads it with ':' for its rewrite at install), and the loader takes an empty entry for the
# current folder: run from a folder holding a libjansson.so.4, the built host would load that
# one. So the binaries are built with the build folder alone as RUNPATH (padded when its path is
# shorter than $ORIGIN/../lib, which is written over it in place in the installed copy), and
# installed as files.
function(dairy_install_runpath target destination)
    # One entry, the build folder, as long as "$ORIGIN/../lib" at least: a short path takes "/."
    # steps (the same folder), since a repeated entry would be dropped as a double.
    set(runpath ${CMAKE_BINARY_DIR})
    string(LENGTH "${runpath}" length)
    while(length LESS 14)
        string(APPEND runpath "/.")
        string(LENGTH "${runpath}" length)
    endwhile()
    # RUNPATH, not the older RPATH: LD_LIBRARY_PATH can still point elsewhere when needed.
    set_target_properties(${target} PROPERTIES BUILD_RPATH "${runpath}")
    target_link_options(${target} PRIVATE "LINKER:--enable-new-dtags")
    install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION ${destination})
    install(CODE "file(RPATH_SET FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/\
$<TARGET_FILE_NAME:${target}>\" NEW_RPATH \"\\\$ORIGIN/../lib\")")
endfunction()

if(TARGET game)
    dairy_install_runpath(game lib)
endif()

if(TARGET dairy)
    dairy_install_runpath(dairy bin)
endif()
# The reference app's launcher finds the library and the classes from bin/ as it does in a build.
if(EXISTS ${CMAKE_BINARY_DIR}/dairy-app)
    install(PROGRAMS ${CMAKE_BINARY_DIR}/dairy-app DESTINATION bin)
endif()
if(TARGET dairy_window)
    dairy_install_runpath(dairy_window lib)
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
