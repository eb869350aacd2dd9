#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, checks the asset pack
# and runs every test suite.
# Usage: tools/test.sh [--sanitize]   (--sanitize: AddressSanitizer + UndefinedBehaviorSanitizer)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
preset=dev
dir=build
if [ "${1:-}" = "--sanitize" ]; then
    preset=asan
    dir=build-asan
fi
tools/build.sh "$preset"
if [ -x "$dir/asset_check" ]; then
    "$dir/asset_check" assets
fi
ctest --preset "$preset" -j"${DAIRY_JOBS:-$(nproc)}"
