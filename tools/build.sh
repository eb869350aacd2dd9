#!/usr/bin/env bash
# Configures and builds the build folder of one preset of CMakePresets.json (dev: build/,
# asan: build-asan/, release: build-release/, arm64, armhf, library, ...).
# Usage: tools/build.sh PRESET [cmake options ...]   (options override the preset's)
set -euo pipefail
cd "$(dirname "$0")/.."
preset=$1
shift
cmake --preset "$preset" "$@" >/dev/null
cmake --build --preset "$preset" -j"${DAIRY_JOBS:-$(nproc)}"
