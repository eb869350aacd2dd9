# A phone's build finds nothing on the build machine: all of its C libraries are built from
# Debian's source packages (cmake/DairySourceDeps.cmake) and linked as static archives. JNI needs
# only its headers: the app's VM loads the library.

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

set(DAIRY_SOURCE_DEPS zlib libpng jansson sqlite pixman utfcpp)
include(${CMAKE_CURRENT_LIST_DIR}/DairySourceDeps.cmake)
