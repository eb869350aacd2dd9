#!/usr/bin/env bash
# Builds the game for an ARM processor with Debian's cross compilers and the target's libraries
# from multiarch packages, and runs it under qemu-user.
# Usage: tools/cross.sh arm64|armhf [--trace | --library]
#   (no option)  everything (preset arm64 or armhf, in build-<arch>/), then the asset checker and
#                every test suite under emulation, and the game library alone as a phone's build
#                makes it (as --library does)
#   --library    only the phone's game library (preset <arch>-library, in build-<arch>-library/):
#                the target's JDK headers, its C libraries from their Debian sources
#                (tools/deps-from-source.sh), the self-contained link; then its checks (CTest:
#                tools/check-library.sh, and the target's JVM loading it under emulation)
#   --trace      the game library and `dairy` only, then `dairy play --trace` and a monkey run of
#                a fixed seed under emulation, each compared byte for byte with the same run of
#                the native build (build/dairy, which tools/test.sh makes), and the reference
#                app on the target's JVM replaying the played chain to build/dairy run's trace
# Installs what is missing (as root; otherwise it prints the apt-get line and stops). Registers
# no binfmt handler (that is kernel-wide): every program is started through the emulator.
set -euo pipefail
cd "$(dirname "$0")/.."

usage="usage: tools/cross.sh arm64|armhf [--trace | --library]"
arch=${1:-}
mode=${2:-all}
case "$arch" in
arm64) triplet=aarch64-linux-gnu qemu=qemu-aarch64 machine=AArch64 ;;
armhf) triplet=arm-linux-gnueabihf qemu=qemu-arm machine=ARM ;;
*)
    echo "$usage" >&2
    exit 2
    ;;
esac
if [ "$mode" != all ] && [ "$mode" != --trace ] && [ "$mode" != --library ]; then
    echo "tools/cross.sh: unknown option $mode; $usage" >&2
    exit 2
fi
jobs=${DAIRY_JOBS:-$(nproc)}
dir=build-$arch
jdk=$dir/jdk/usr/lib/jvm/java-17-openjdk-$arch
jvm=$jdk/lib/server/libjvm.so

# The cross compiler, qemu-user, and the target's libraries. pkgconf:<arch> gives the target's
# pkg-config; libsdl2-mixer-dev:<arch> installs only together with libjack0 and libjack-dev of
# that architecture. The library alone (--library) needs only the compiler, and qemu-user with
# what the target's JVM links (its C and C++ runtimes, zlib) for the load check: its C
# libraries are built from their sources. Either way the architecture is added, since the
# target's JDK is fetched as packages of it.
install_target_packages() {
    local packages=("g++-$triplet" qemu-user)
    local lib
    if [ "$mode" = --library ]; then
        for lib in libc6 libstdc++6 libgcc-s1 zlib1g; do
            packages+=("$lib:$arch")
        done
    else
        for lib in libjansson-dev libsqlite3-dev libpng-dev libpixman-1-dev libplist-dev \
            libutfcpp-dev libgtest-dev libgmock-dev libbenchmark-dev pkgconf libsdl2-dev \
            libsdl2-mixer-dev libjack0 libjack-dev; do
            packages+=("$lib:$arch")
        done
    fi
    local missing=() p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$p")
    done
    local add_arch=""
    dpkg --print-foreign-architectures | grep -qx "$arch" || add_arch="dpkg --add-architecture $arch && "
    [ ${#missing[@]} -eq 0 ] && [ -z "$add_arch" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing packages; install them with:" >&2
        local install="apt-get update"
        [ ${#missing[@]} -eq 0 ] || install+=" && apt-get install -y ${missing[*]}"
        echo "  sudo sh -c '${add_arch}${install}'" >&2
        exit 1
    fi
    echo "installing: ${add_arch:+architecture $arch }${missing[*]}"
    [ -z "$add_arch" ] || dpkg --add-architecture "$arch"
    export DEBIAN_FRONTEND=noninteractive
    apt-get -o DPkg::Lock::Timeout=900 update -q >/dev/null
    [ ${#missing[@]} -eq 0 ] ||
        apt-get -o DPkg::Lock::Timeout=900 install -y -q "${missing[@]}" >/dev/null
}

# The target's JDK, unpacked into the build folder, not installed: its libjvm.so for the test
# programs that start a JVM, its headers for JNI. The Java side is compiled by the build
# machine's javac. Links into /etc are made to point into the unpacked copy.
unpack_target_jdk() {
    [ -f "$jvm" ] && return 0
    local work
    work=$(mktemp -d)
    (cd "$work" && apt-get download -q "openjdk-17-jre-headless:$arch" \
        "openjdk-17-jdk-headless:$arch" >/dev/null 2>&1) || {
        echo "tools/cross.sh: cannot download the $arch JDK (openjdk-17-jdk-headless:$arch)" >&2
        rm -rf "$work"
        exit 1
    }
    rm -rf "$dir/jdk"
    mkdir -p "$dir/jdk"
    local deb link
    for deb in "$work"/*.deb; do
        dpkg-deb -x "$deb" "$dir/jdk"
    done
    rm -rf "$work"
    local root
    root=$(realpath "$dir/jdk")
    find "$dir/jdk" -type l -lname '/etc/*' | while read -r link; do
        ln -sfn "$root$(readlink "$link")" "$link"
    done
}

# One run of `dairy` native and emulated; the traces must be the same bytes.
compare_traces() {
    local name=$1
    shift
    local out=$dir/trace-compare
    mkdir -p "$out"
    build/dairy "$@" --trace "$out/$name-x86-64.jsonl" >"$out/$name-x86-64.out" 2>&1 || {
        echo "native dairy $* failed:" >&2
        tail -n 20 "$out/$name-x86-64.out" >&2
        return 1
    }
    "$qemu" "$dir/dairy" "$@" --jvm "$jvm" --trace "$out/$name-$arch.jsonl" \
        >"$out/$name-$arch.out" 2>&1 || {
        echo "$arch dairy $* failed:" >&2
        tail -n 20 "$out/$name-$arch.out" >&2
        return 1
    }
    local lines
    lines=$(wc -l <"$out/$name-x86-64.jsonl")
    if cmp "$out/$name-x86-64.jsonl" "$out/$name-$arch.jsonl"; then
        echo "dairy $*: x86-64 and $arch traces identical ($lines lines)"
    else
        echo "dairy $*: the $arch trace differs from x86-64; first differing lines:" >&2
        diff "$out/$name-x86-64.jsonl" "$out/$name-$arch.jsonl" | head -n 6 >&2
        return 1
    fi
}

# The whole chain as the host plays it, replayed by the reference app on the target's JVM
# against a library of the target: its trace must be the native host's, byte for byte.
compare_app_trace() {
    DAIRY_EMULATOR=$qemu DAIRY_JAVA=$PWD/$jdk/bin/java \
        bash tools/app-against-library.sh "$1" "$dir/trace-compare/app"
}

# The phone's build: the game library alone for the same processor, with its dependencies from
# source, then its checks (self-contained, its exports, 16 KB pages; loaded by the target's JVM).
build_library() {
    cmake --preset "$arch-library" >/dev/null
    cmake --build --preset "$arch-library" -j"$jobs"
    local library=$dir-library/libdairygame.so
    if ! readelf -h "$library" | grep -q "Machine: *$machine\$"; then
        echo "tools/cross.sh: $library is not built for $triplet" >&2
        exit 1
    fi
    echo "$library: the game library alone, built for $triplet"
    ctest --preset "$arch-library" --no-tests=error
    # The reference app on the target's JVM against this self-contained library, once the
    # native host is there to compare with.
    if [ -x build/dairy-app ]; then
        compare_app_trace "$library"
    else
        echo "tools/cross.sh: build/dairy-app is missing (tools/test.sh makes it): the app's run against $library is left out"
    fi
}

tools/deps.sh
install_target_packages
unpack_target_jdk
export DAIRY_DEBIAN_ARCH=$arch

# The flags of each kind of build, given on every configure: the trace build and the full one
# share build-<arch>/, whose cache would otherwise keep the last one's.
optimised_with_debug=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG"
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG")
optimised_without_debug=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")

if [ "$mode" = --trace ]; then
    if [ ! -x build/dairy ]; then
        echo "tools/cross.sh: build/dairy is missing; run tools/test.sh first" >&2
        exit 1
    fi
    # Without debug information: the same -O2 code (GCC's -g changes no instruction), about a
    # seventh less to compile, and nothing of the traces' comparison reads it.
    cmake --preset "$arch" -DDAIRY_TESTS=OFF -DDAIRY_BENCH=OFF "${optimised_without_debug[@]}" \
        >/dev/null
    cmake --build --preset "$arch" -j"$jobs" --target dairy
    compare_traces play play
    compare_traces monkey monkey --events 3000 --seed 20240
    compare_app_trace "$dir/libdairygame.so"
    exit 0
fi

if [ "$mode" = --library ]; then
    build_library
    exit 0
fi

cmake --preset "$arch" "${optimised_with_debug[@]}" >/dev/null
cmake --build --preset "$arch" -j"$jobs"
# The host and the tests' own JVMs take the target's JVM (the build machine's is the wrong ELF).
export DAIRY_JVM=$PWD/$jvm
build_library

"$qemu" "$dir/asset_check" assets
ctest --preset "$arch" -j"$jobs"
