# The phone's game library (DAIRY_LIBRARY_ONLY): how it is linked, checked and installed.
#
# Linked self-contained: the static archives of cmake/DairyLibraryDeps.cmake and the C++
# runtime go inside, so the library needs only what every Android device has (libc, libm,
# libdl, the loader). It exports only the app's entry points (cmake/DairyLibraryExports.map),
# drops the sections nothing reaches, and aligns its LOAD segments to 16 KB for devices with
# 16 KB pages (Android 15 on; 4 KB devices load such a library as well).
#
# Installed as what an Android project takes in (cmake --install BUILD --prefix DIR --strip):
#   DIR/jniLibs/<ABI>/libdairygame.so   for src/main/jniLibs/
#   DIR/java/src/...                    the Java classes the app adds, as sources
#   DIR/java/dairy-java.jar             the same classes compiled
#   DIR/assets/                         the asset pack, for src/main/assets/
#   DIR/assets.zip                      the same pack as one zip (paths at its root)
#   DIR/README.md                       what goes where

# The NDK links its C++ runtime statically by itself (ANDROID_STL=c++_static, its default).
if(NOT ANDROID)
    target_link_options(game PRIVATE -static-libstdc++ -static-libgcc)
endif()
target_link_options(game PRIVATE
    "LINKER:--version-script=${CMAKE_SOURCE_DIR}/cmake/DairyLibraryExports.map"
    "LINKER:--gc-sections" "LINKER:-z,defs" "LINKER:-z,max-page-size=16384")
set_property(TARGET game APPEND PROPERTY LINK_DEPENDS
             ${CMAKE_SOURCE_DIR}/cmake/DairyLibraryExports.map)

# The app's ABI folder name for this processor (the NDK gives it as ANDROID_ABI).
if(ANDROID_ABI)
    set(DAIRY_ANDROID_ABI ${ANDROID_ABI})
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)")
    set(DAIRY_ANDROID_ABI arm64-v8a)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^arm")
    set(DAIRY_ANDROID_ABI armeabi-v7a)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(DAIRY_ANDROID_ABI x86_64)
else()
    set(DAIRY_ANDROID_ABI x86)
endif()
install(TARGETS game LIBRARY DESTINATION jniLibs/${DAIRY_ANDROID_ABI})

# ---- the Java classes the app adds: sources, and a jar when a JDK is there ----
# Each source that the app must carry, by its path below one of the Java roots: the bridge's
# class (host/java/) and the engine's own (engine/app/java/). A class joins by its line here.
set(DAIRY_APP_JAVA_ROOTS host/java engine/app/java)
set(DAIRY_APP_JAVA_SOURCES
    com/zq/Quillomat/AndroidNDKHelper.java
    dairy/engine/NativeGame.java)
set(dairy_java_paths)
# ROOT//PATH of each, for the install test.
set(dairy_java_pairs)
foreach(source ${DAIRY_APP_JAVA_SOURCES})
    set(found)
    foreach(root ${DAIRY_APP_JAVA_ROOTS})
        if(EXISTS ${CMAKE_SOURCE_DIR}/${root}/${source})
            set(found ${CMAKE_SOURCE_DIR}/${root}/${source})
            list(APPEND dairy_java_pairs ${root}//${source})
        endif()
    endforeach()
    if(NOT found)
        message(FATAL_ERROR "the app's Java class ${source} is in none of ${DAIRY_APP_JAVA_ROOTS}")
    endif()
    list(APPEND dairy_java_paths ${found})
    get_filename_component(folder ${source} DIRECTORY)
    install(FILES ${found} DESTINATION java/src/${folder})
endforeach()
if(Java_JAVAC_EXECUTABLE AND Java_JAR_EXECUTABLE)
    set(dairy_classes ${CMAKE_BINARY_DIR}/java-classes)
    set(DAIRY_APP_JAR ${CMAKE_BINARY_DIR}/dairy-java.jar)
    # Class files of Java 8, which every Android build tool takes.
    add_custom_command(
        OUTPUT ${DAIRY_APP_JAR}
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${dairy_classes}
        COMMAND ${Java_JAVAC_EXECUTABLE} --release 8 -d ${dairy_classes} ${dairy_java_paths}
        COMMAND ${Java_JAR_EXECUTABLE} cf ${DAIRY_APP_JAR} -C ${dairy_classes} .
        DEPENDS ${dairy_java_paths}
        COMMENT "Compiling the app's Java classes into dairy-java.jar")
    add_custom_target(app_java ALL DEPENDS ${DAIRY_APP_JAR})
    install(FILES ${DAIRY_APP_JAR} DESTINATION java)
else()
    message(STATUS "no javac or jar: the Java classes are installed as sources only")
endif()

# ---- the asset pack, as a folder and as one zip ----
file(GLOB_RECURSE dairy_asset_files CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets
     ${CMAKE_SOURCE_DIR}/assets/*)
list(SORT dairy_asset_files)
list(TRANSFORM dairy_asset_files PREPEND "${CMAKE_SOURCE_DIR}/assets/"
     OUTPUT_VARIABLE dairy_asset_paths)
set(DAIRY_ASSET_ZIP ${CMAKE_BINARY_DIR}/assets.zip)
# Fixed times and the files in sorted order: the same pack gives the same zip.
add_custom_command(
    OUTPUT ${DAIRY_ASSET_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${DAIRY_ASSET_ZIP}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${DAIRY_ASSET_ZIP} --format=zip --mtime=2000-01-01
            -- ${dairy_asset_files}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/assets
    DEPENDS ${dairy_asset_paths}
    COMMENT "Packing the asset pack into assets.zip")
add_custom_target(asset_zip ALL DEPENDS ${DAIRY_ASSET_ZIP})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION assets)
install(FILES ${DAIRY_ASSET_ZIP} DESTINATION .)
configure_file(${CMAKE_SOURCE_DIR}/cmake/DairyLibraryReadme.md.in
               ${CMAKE_BINARY_DIR}/install-README.md @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/install-README.md DESTINATION . RENAME README.md)

# ---- checks of the built library (ctest --test-dir BUILD) ----
# Self-contained, its exports, its 16 KB pages.
add_test(NAME library.elf
         COMMAND bash ${CMAKE_SOURCE_DIR}/tools/check-library.sh $<TARGET_FILE:game>)
set_tests_properties(library.elf PROPERTIES LABELS library)
# cmake --install --strip into a fresh folder: the layout, the stripped library, the pack.
add_test(NAME library.install
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/library/install_test.sh ${CMAKE_BINARY_DIR}
                 ${CMAKE_SOURCE_DIR} ${DAIRY_ANDROID_ABI} ${dairy_java_pairs})
set_tests_properties(library.install PROPERTIES LABELS library)
# Loaded by a real JVM of the target (through its emulator in a cross build): JNI_OnLoad runs
# and the bridge's native method is bound by its exported name. The app's own run against the
# library takes the same path: the library's file is the test's argument.
if(CMAKE_CROSSCOMPILING)
    get_filename_component(dairy_jvm_dir "${JAVA_JVM_LIBRARY}" DIRECTORY)
    set(dairy_target_java "${dairy_jvm_dir}/../../bin/java")
else()
    find_package(Java COMPONENTS Runtime)
    set(dairy_target_java "${Java_JAVA_EXECUTABLE}")
endif()
if(DAIRY_APP_JAR AND EXISTS "${dairy_target_java}")
    add_test(NAME library.jvm_load
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/library/jvm_load_test.sh
                     $<TARGET_FILE:game> ${DAIRY_APP_JAR} ${CMAKE_SOURCE_DIR}/tests/library
                     ${Java_JAVAC_EXECUTABLE} ${dairy_target_java})
    set_tests_properties(library.jvm_load PROPERTIES LABELS library TIMEOUT 300
        ENVIRONMENT "DAIRY_EMULATOR=${DAIRY_EMULATOR}")
endif()
