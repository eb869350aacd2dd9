#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
# As root it runs apt-get; otherwise it prints the exact apt-get line and stops.
# Elsewhere than on Debian (no dpkg-query) it says in one line what the build needs and stops;
# with DAIRY_SKIP_DEPS=1 it checks nothing (for a machine set up by hand).
# Usage: tools/deps.sh [extra-package ...]
set -euo pipefail

if [ "${DAIRY_SKIP_DEPS:-0}" = 1 ]; then
    exit 0
fi
if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "tools/deps.sh: not a Debian system (no dpkg-query): the build" \
        "needs CMake 3.24 or newer, a C++20 compiler (GCC 12 or Clang 14), Ninja, make, pkg-config," \
        "Python 3, a JDK 17 or newer, jansson, SQLite 3, libpng, pixman, libplist 2, CLI11 2," \
        "utfcpp, GoogleTest with GoogleMock and Google Benchmark (SDL2, SDL2_mixer, Xvfb and" \
        "xdotool for the window)${1:+, and $*}; install them, then run again with" \
        "DAIRY_SKIP_DEPS=1" >&2
    exit 1
fi

# The presets build with Ninja, which starts a target's compiles while the libraries it links
# are still being linked (a few per cent off the CI builds on two processors, docs/ci.md); make
# stays for the C libraries that tools/deps-from-source.sh builds (SQLite's own build).
# SDL2 and SDL2_mixer build the desktop window and its sound (the build leaves them out when they
# are missing); xvfb gives the window tests a display of their own, xdotool their mouse and keys.
packages=(cmake ninja-build g++ make pkg-config python3 libjansson-dev libsqlite3-dev libpng-dev
          libpixman-1-dev libplist-dev libcli11-dev libutfcpp-dev
          libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev libsdl2-mixer-dev xvfb xdotool "$@")

# The build machine's own packages: with foreign architectures added (tools/cross.sh), a
# package of another architecture does not count.
native=$(dpkg --print-architecture)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Architecture} ${Status}\n' "$p" 2>/dev/null |
        grep -qE "^($native|all) install ok installed" || missing+=("$p")
done
# Any installed JDK will do; default-jdk-headless is the one we ask for when there is none.
if ! command -v javac >/dev/null 2>&1; then
    missing+=(default-jdk-headless)
fi

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q >/dev/null
apt-get install -y -q "${missing[@]}" >/dev/null
