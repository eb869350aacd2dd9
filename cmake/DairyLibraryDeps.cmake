# A phone's build finds nothing on the build machine: its C libraries are built from Debian's
# source packages with this build's own toolchain file (tools/deps-from-source.sh, run at
# configure time; a second configure finds them built), and linked as static archives. The
# targets get the names the full build's find modules give them, so the rest of the build does
# not tell the two apart. JNI needs only its headers: the app's VM loads the library.

# JNI's headers: the NDK's own on Android; in a Debian cross build the target's JDK, which
# tools/cross.sh ARCH --library unpacks (the preset names its headers).
find_package(JNI OPTIONAL_COMPONENTS JVM)
if(NOT JNI_INCLUDE_DIRS OR NOT EXISTS "${JAVA_INCLUDE_PATH}/jni.h")
    if(DEFINED ENV{DAIRY_DEBIAN_ARCH})
        message(FATAL_ERROR "the $ENV{DAIRY_DEBIAN_ARCH} JDK's JNI headers are missing "
                            "(${JAVA_INCLUDE_PATH}): run bash tools/cross.sh "
                            "$ENV{DAIRY_DEBIAN_ARCH} --library")
    endif()
    message(FATAL_ERROR "no JNI headers (jni.h) found: install a JDK (tools/deps.sh) or set "
                        "JAVA_HOME")
endif()

set(DAIRY_DEPS_PREFIX "${CMAKE_BINARY_DIR}/deps" CACHE PATH
    "where tools/deps-from-source.sh builds the library's dependencies")

if(CMAKE_TOOLCHAIN_FILE)
    set(dairy_deps_toolchain "${CMAKE_TOOLCHAIN_FILE}")
else()
    set(dairy_deps_toolchain native)
endif()
# The NDK's toolchain file reads its choices from the cache; the dependencies get the same.
set(dairy_deps_options)
foreach(variable ANDROID_ABI ANDROID_PLATFORM ANDROID_ARM_NEON)
    if(DEFINED ${variable})
        list(APPEND dairy_deps_options "-D${variable}=${${variable}}")
    endif()
endforeach()
execute_process(
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/deps-from-source.sh ${dairy_deps_toolchain}
            ${DAIRY_DEPS_PREFIX} ${dairy_deps_options}
    RESULT_VARIABLE dairy_deps_status)
if(NOT dairy_deps_status EQUAL 0)
    message(FATAL_ERROR "tools/deps-from-source.sh failed (see above): the library's "
                        "dependencies are not built in ${DAIRY_DEPS_PREFIX}")
endif()

# dairy_static_dependency(TARGET ARCHIVE INCLUDE_DIR [LINKED ...]): an imported static archive
# of the prefix.
function(dairy_static_dependency target archive include)
    set(path "${DAIRY_DEPS_PREFIX}/lib/${archive}")
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "${path} is missing: tools/deps-from-source.sh did not build it")
    endif()
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${path}"
        INTERFACE_INCLUDE_DIRECTORIES "${DAIRY_DEPS_PREFIX}/${include}"
        INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

find_package(Threads REQUIRED)
dairy_static_dependency(ZLIB::ZLIB libz.a include)
dairy_static_dependency(PNG::PNG libpng16.a include ZLIB::ZLIB m)
dairy_static_dependency(PkgConfig::JANSSON libjansson.a include)
dairy_static_dependency(SQLite::SQLite3 libsqlite3.a include Threads::Threads m)
dairy_static_dependency(PkgConfig::PIXMAN libpixman-1.a include/pixman-1 Threads::Threads m)
set(JANSSON_INCLUDE_DIRS "${DAIRY_DEPS_PREFIX}/include")
set(UTFCPP_INCLUDE_DIR "${DAIRY_DEPS_PREFIX}/include/utf8cpp")
