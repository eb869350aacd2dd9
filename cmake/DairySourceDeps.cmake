# C libraries built from Debian's source packages with this build's own toolchain file
# (tools/deps-from-source.sh, run at configure time; a second configure finds them built), and
# imported as static archives compiled with hidden symbols (cmake/DairyLibraryFlags.cmake). The
# targets get the names the find modules give the machine's packages, so the rest of the build
# does not tell the two apart.
# In: DAIRY_SOURCE_DEPS, the libraries to build, of zlib, libpng, jansson, sqlite, pixman and
# plist (libpng needs zlib); utfcpp's headers come with them when it is named too.

set(DAIRY_DEPS_PREFIX "${CMAKE_BINARY_DIR}/deps" CACHE PATH
    "where tools/deps-from-source.sh builds the C libraries taken from their sources")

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
list(JOIN DAIRY_SOURCE_DEPS "," dairy_deps_only)
execute_process(
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/deps-from-source.sh ${dairy_deps_toolchain}
            ${DAIRY_DEPS_PREFIX} --only=${dairy_deps_only} ${dairy_deps_options}
    RESULT_VARIABLE dairy_deps_status)
if(NOT dairy_deps_status EQUAL 0)
    message(FATAL_ERROR "tools/deps-from-source.sh failed (see above): ${dairy_deps_only} are "
                        "not built in ${DAIRY_DEPS_PREFIX}")
endif()

# dairy_static_dependency(TARGET ARCHIVE INCLUDE_DIR [LINKED ...]): an imported static archive
# of the prefix, added to DAIRY_SOURCE_DEPS_ARCHIVES (every archive imported, by its path).
set(DAIRY_SOURCE_DEPS_ARCHIVES)
function(dairy_static_dependency target archive include)
    set(path "${DAIRY_DEPS_PREFIX}/lib/${archive}")
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "${path} is missing: tools/deps-from-source.sh did not build it")
    endif()
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${path}"
        INTERFACE_INCLUDE_DIRECTORIES "${DAIRY_DEPS_PREFIX}/${include}"
        INTERFACE_LINK_LIBRARIES "${ARGN}")
    set(DAIRY_SOURCE_DEPS_ARCHIVES ${DAIRY_SOURCE_DEPS_ARCHIVES} ${path} PARENT_SCOPE)
endfunction()

find_package(Threads REQUIRED)
if(zlib IN_LIST DAIRY_SOURCE_DEPS)
    dairy_static_dependency(ZLIB::ZLIB libz.a include)
endif()
if(libpng IN_LIST DAIRY_SOURCE_DEPS)
    dairy_static_dependency(PNG::PNG libpng16.a include ZLIB::ZLIB m)
endif()
if(jansson IN_LIST DAIRY_SOURCE_DEPS)
    dairy_static_dependency(PkgConfig::JANSSON libjansson.a include)
    set(JANSSON_INCLUDE_DIRS "${DAIRY_DEPS_PREFIX}/include")
endif()
if(sqlite IN_LIST DAIRY_SOURCE_DEPS)
    dairy_static_dependency(SQLite::SQLite3 libsqlite3.a include Threads::Threads m)
endif()
if(pixman IN_LIST DAIRY_SOURCE_DEPS)
    dairy_static_dependency(PkgConfig::PIXMAN libpixman-1.a include/pixman-1 Threads::Threads m)
endif()
if(plist IN_LIST DAIRY_SOURCE_DEPS)
    dairy_static_dependency(PkgConfig::PLIST libplist-2.0.a include Threads::Threads m)
endif()
if(utfcpp IN_LIST DAIRY_SOURCE_DEPS)
    set(UTFCPP_INCLUDE_DIR "${DAIRY_DEPS_PREFIX}/include/utf8cpp")
endif()
