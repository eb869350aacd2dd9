#!/usr/bin/env bash
# Builds the C libraries that the phone's game library links (zlib, libpng, jansson, SQLite,
# pixman; utfcpp's headers), and those the desktop's release build links inside its game library
# (the same but jansson, and libplist), from Debian's source packages, each as a static,
# position-independent archive compiled with the toolchain file and the flags of the game itself
# (cmake/DairyLibraryFlags.cmake: -ffp-contract=off, _FILE_OFFSET_BITS=64, hidden symbols, a
# section a function). Any CMake toolchain file will do: ours for Debian's cross compilers, or
# the Android NDK's, with its -DANDROID_ABI=... options after the prefix.
# Usage: tools/deps-from-source.sh TOOLCHAIN_FILE|native PREFIX [--only=LIB,...] [-DVAR=VALUE ...]
#   --only=LIB,... builds only those of zlib, libpng (which needs zlib), jansson, sqlite, pixman,
#   utfcpp and plist; without it, all but plist (which only the desktop's release build takes).
#   That build takes the rest from the machine's packages, whose headers must not be shadowed by
#   a copy here of a library it does not take.
#   PREFIX gets lib/ and include/, and keeps its sources (src/) and build trees (build/): a
#   library already built with the same toolchain, options and recipe is not built again.
#   DAIRY_DEPS_SOURCES=DIR keeps the sources in DIR instead, for every prefix that names it: the
#   builds for several processors fetch the packages, and generate SQLite's single file, once
#   (one run at a time holds DIR).
# The sources are fetched with apt-get through a source list of this script's own (deb-src
# lines made from the machine's deb lines, its package lists under PREFIX/src/apt); the
# machine's apt sources are left as they are. apt checks each file against the archive's signed
# index.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

usage="usage: tools/deps-from-source.sh TOOLCHAIN_FILE|native PREFIX [--only=LIB,...]"
usage+=" [-DVAR=VALUE ...]"
if [ $# -lt 2 ]; then
    echo "$usage" >&2
    exit 2
fi
toolchain=$1
prefix=$2
shift 2
all_libraries="zlib libpng jansson sqlite pixman utfcpp plist"
libraries="zlib libpng jansson sqlite pixman utfcpp"
if [ $# -gt 0 ] && [ "${1#--only=}" != "$1" ]; then
    libraries=$(tr ',' ' ' <<<"${1#--only=}")
    shift
fi
options=("$@")
for option in "${options[@]}"; do
    case "$option" in
    -D*) ;;
    *)
        echo "tools/deps-from-source.sh: not a -DVAR=VALUE option: $option; $usage" >&2
        exit 2
        ;;
    esac
done
wanted() {
    [[ " $libraries " == *" $1 "* ]]
}
for library in $libraries; do
    if [[ " $all_libraries " != *" $library "* ]]; then
        echo "tools/deps-from-source.sh: no library $library to build (--only takes" \
            "${all_libraries// /, }); $usage" >&2
        exit 2
    fi
done
if [ -z "$libraries" ]; then
    echo "tools/deps-from-source.sh: --only= names no library; $usage" >&2
    exit 2
fi
if wanted libpng && ! wanted zlib; then
    echo "tools/deps-from-source.sh: --only=${libraries// /,} has libpng without the zlib it" \
        "links; $usage" >&2
    exit 2
fi
if [ "$toolchain" != native ]; then
    if [ ! -f "$toolchain" ]; then
        echo "tools/deps-from-source.sh: no toolchain file $toolchain; $usage" >&2
        exit 2
    fi
    toolchain=$(realpath "$toolchain")
fi
mkdir -p "$prefix"
prefix=$(realpath "$prefix")
src=${DAIRY_DEPS_SOURCES:-$prefix/src}
mkdir -p "$src"
src=$(realpath "$src")
exec 9>"$src/.lock"
flock 9
jobs=${DAIRY_JOBS:-$(nproc)}

# dpkg-source unpacks a source package with its Debian patches; tclsh and the machine's own C
# compiler generate SQLite's single-file source.
tools/deps.sh dpkg-dev tcl

# ---- fetching: apt-get source through a private source list ----
apt_dir=$src/apt
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache" -q)

# deb-src lines for every deb line of the machine's sources (one-line and deb822 forms).
write_source_list() {
    rm -rf "$apt_dir"
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    : >"$apt_dir/sources.list"
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >>"$apt_dir/sources.list"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        sed 's/^Types:.*$/Types: deb-src/' "$file" >"$apt_dir/sources.list.d/$(basename "$file")"
    done
}

apt_ready=no
prepare_apt() {
    [ "$apt_ready" = yes ] && return 0
    write_source_list
    apt-get "${apt_options[@]}" update >"$apt_dir/update.log" 2>&1 || {
        echo "tools/deps-from-source.sh: apt-get update of the source lists failed:" >&2
        tail -n 5 "$apt_dir/update.log" >&2
        exit 1
    }
    apt_ready=yes
}

# Fetches source package $1 into $src/$1 (patched, unpacked): its newest version whose files can
# all be had, else the newest one's upstream archive alone (no Debian patches), said in a line.
fetch_source() {
    local package=$1
    local dest=$src/$package
    [ -f "$dest/.unpacked" ] && return 0
    prepare_apt
    local work=$src/download-$package
    rm -rf "$work" "$dest"
    mkdir -p "$work"
    local versions version
    versions=$(apt-cache "${apt_options[@]}" showsrc "$package" |
        sed -n 's/^Version: //p' | sort -u -r -V)
    if [ -z "$versions" ]; then
        echo "tools/deps-from-source.sh: no source package $package in the machine's sources" >&2
        exit 1
    fi
    local fetched=""
    for version in $versions; do
        if (cd "$work" && apt-get "${apt_options[@]}" source --download-only \
            "$package=$version" >"$work/fetch.log" 2>&1); then
            fetched=$version
            break
        fi
        rm -f "$work"/*
    done
    if [ -n "$fetched" ]; then
        dpkg-source -x "$work"/*.dsc "$dest" >"$work/unpack.log" 2>&1 || {
            echo "tools/deps-from-source.sh: dpkg-source cannot unpack $package $fetched:" >&2
            tail -n 5 "$work/unpack.log" >&2
            exit 1
        }
    else
        version=$(echo "$versions" | head -n 1)
        (cd "$work" && apt-get "${apt_options[@]}" source --download-only --tar-only \
            "$package=$version" >"$work/fetch.log" 2>&1) || {
            echo "tools/deps-from-source.sh: cannot fetch the source package $package:" >&2
            grep -E "^(E|W):" "$work/fetch.log" | head -n 3 >&2
            exit 1
        }
        echo "$package $version: only its upstream archive could be fetched; built without" \
            "Debian's patches" >&2
        mkdir -p "$dest"
        local archive
        archive=$(find "$work" -maxdepth 1 -name "*.orig.tar.*" | head -n 1)
        tar -xf "$archive" -C "$dest" --strip-components=1
    fi
    rm -rf "$work"
    touch "$dest/.unpacked"
}

# ---- building: one CMake configure, build and install a library ----
# What a built library depends on: the recipe (this script, the flags, its CMake list), the
# toolchain file, the options and the compilers named by CC and CXX. A change to any of them builds it again.
recipe_key() {
    local name=$1
    {
        cat "$root/tools/deps-from-source.sh" "$root/cmake/DairyLibraryFlags.cmake" \
            "$root/cmake/DairyPortable.cmake"
        [ -d "$root/cmake/deps/$name" ] && cat "$root/cmake/deps/$name/CMakeLists.txt"
        [ "$toolchain" != native ] && cat "$toolchain"
        echo "$toolchain ${options[*]} ${CC:-} ${CXX:-}"
    } | sha256sum | cut -d' ' -f1
}

# build_library NAME SOURCE_DIR [-DVAR=VALUE ...]: configures SOURCE_DIR with the toolchain and
# the game's flags, builds it and installs it into PREFIX.
build_library() {
    local name=$1 source=$2
    shift 2
    local stamp=$prefix/.built-$name key
    key=$(recipe_key "$name")
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
        return 0
    fi
    echo "building $name from $(basename "$source")"
    local build=$prefix/build/$name
    local configure=(-S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF
        -DCMAKE_PROJECT_INCLUDE="$root/cmake/DairyLibraryFlags.cmake")
    [ "$toolchain" != native ] && configure+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
    rm -rf "$build"
    mkdir -p "$build"
    if ! { cmake "${configure[@]}" "${options[@]}" "$@" &&
        cmake --build "$build" -j"$jobs" && cmake --install "$build"; } >"$build.log" 2>&1; then
        echo "tools/deps-from-source.sh: building $name failed; the last lines of $build.log:" >&2
        tail -n 20 "$build.log" >&2
        exit 1
    fi
    echo "$key" >"$stamp"
}

# SQLite's single-file source, made by its own build on the build machine (the files are the
# same for every target).
sqlite_amalgamation() {
    local out=$src/sqlite-amalgamation
    [ -f "$out/sqlite3.c" ] && return 0
    rm -rf "$out.tmp"
    mkdir -p "$out.tmp"
    (cd "$out.tmp" && "$src/sqlite3/configure" --disable-tcl >configure.log 2>&1 &&
        make sqlite3.c >make.log 2>&1) || {
        echo "tools/deps-from-source.sh: cannot generate sqlite3.c; see $out.tmp" >&2
        exit 1
    }
    mkdir -p "$out"
    cp "$out.tmp/sqlite3.c" "$out.tmp/sqlite3.h" "$out/"
    rm -rf "$out.tmp"
}

# utfcpp is headers only: copied, nothing compiled. Its source package where it can be had,
# else the headers of its -dev package (the same files). They are the same for every target, so
# they are fetched once into the sources' folder, and each prefix copies them from there.
utfcpp_headers() {
    local out=$prefix/include/utf8cpp
    [ -f "$out/utf8.h" ] && return 0
    local headers=$src/utfcpp-headers
    [ -f "$headers/utf8.h" ] || fetch_utfcpp_headers "$headers"
    mkdir -p "$out"
    cp -r "$headers/." "$out/"
}

# fetch_utfcpp_headers DIR: utfcpp's headers into DIR, whole or not at all.
fetch_utfcpp_headers() {
    local headers=$1
    rm -rf "$headers.tmp"
    mkdir -p "$headers.tmp"
    if (fetch_source utfcpp) 2>/dev/null; then
        cp -r "$src/utfcpp/source/." "$headers.tmp/"
    else
        local work=$src/download-libutfcpp-dev
        rm -rf "$work"
        mkdir -p "$work"
        (cd "$work" && apt-get download -q libutfcpp-dev >fetch.log 2>&1) || {
            echo "tools/deps-from-source.sh: cannot fetch utfcpp (neither its source package" \
                "nor libutfcpp-dev)" >&2
            exit 1
        }
        dpkg-deb -x "$work"/libutfcpp-dev_*.deb "$work/root"
        cp -r "$work/root/usr/include/utf8cpp/." "$headers.tmp/"
        rm -rf "$work" "$src/download-utfcpp"
        echo "utfcpp: its source package could not be fetched; its headers come from" \
            "libutfcpp-dev" >&2
    fi
    rm -rf "$headers"
    mv "$headers.tmp" "$headers"
}

# SQLite is one large file that one compiler process takes most of the time on: it is built
# beside the other libraries, not before or after them. The script waits for it whatever
# happens, so no compile is left running after it stops.
sqlite_build=
if wanted sqlite; then
    fetch_source sqlite3
    sqlite_amalgamation
    build_library sqlite "$root/cmake/deps/sqlite" \
        -DSQLITE_AMALGAMATION="$src/sqlite-amalgamation" &
    sqlite_build=$!
    trap 'wait' EXIT
fi
if wanted zlib; then
    fetch_source zlib
    build_library zlib "$root/cmake/deps/zlib" -DZLIB_SOURCE="$src/zlib"
fi
if wanted libpng; then
    fetch_source libpng1.6
    build_library libpng "$src/libpng1.6" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
        -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" \
        -DZLIB_INCLUDE_DIR="$prefix/include"
fi
if wanted jansson; then
    fetch_source jansson
    build_library jansson "$src/jansson" -DJANSSON_BUILD_DOCS=OFF -DJANSSON_EXAMPLES=OFF \
        -DJANSSON_WITHOUT_TESTS=ON -DJANSSON_BUILD_SHARED_LIBS=OFF
fi
if wanted pixman; then
    fetch_source pixman
    build_library pixman "$root/cmake/deps/pixman" -DPIXMAN_SOURCE="$src/pixman"
fi
if wanted utfcpp; then
    utfcpp_headers
fi
if wanted plist; then
    fetch_source libplist
    build_library plist "$root/cmake/deps/plist" -DPLIST_SOURCE="$src/libplist"
fi
# build_library has said what failed.
if [ -n "$sqlite_build" ]; then
    wait "$sqlite_build" || exit 1
fi
if wanted utfcpp; then
    echo "$prefix: ${libraries// /, } built (static archives; utfcpp's headers)"
else
    echo "$prefix: ${libraries// /, } built (static archives)"
fi
