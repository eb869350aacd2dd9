#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
# As root it runs apt-get; otherwise it prints the exact apt-get line and stops.
# Usage: tools/deps.sh [extra-package ...]
set -euo pipefail

# SDL2 and SDL2_mixer build the desktop window and its sound (the build leaves them out when they
# are missing); xvfb gives the window tests a display of their own, xdotool their mouse and keys.
packages=(cmake g++ make pkg-config python3 libjansson-dev libsqlite3-dev libpng-dev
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
