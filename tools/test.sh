#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, checks the asset pack
# and runs every test suite.
# Usage: tools/test.sh [--sanitize]   (--sanitize: AddressSanitizer + UndefinedBehaviorSanitizer)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
dir=build
opts=(-DDAIRY_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
    dir=build-asan
    opts+=(-DDAIRY_SANITIZE=ON -DDAIRY_BENCH=OFF)
fi
tools/build.sh "$dir" "${opts[@]}"
if [ -x "$dir/asset_check" ]; then
    "$dir/asset_check" assets
fi
ctest --test-dir "$dir" --output-on-failure -j"${DAIRY_JOBS:-$(nproc)}"
