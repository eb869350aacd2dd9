#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, checks the asset pack
# and runs every test suite.
# Usage: tools/test.sh [--sanitize | --tsan]
#   --sanitize: every suite under AddressSanitizer + UndefinedBehaviorSanitizer, built with clang
#               (build-asan/, which also builds the fuzz targets that tools/fuzz.sh runs)
#   --tsan: the suites whose work crosses threads under ThreadSanitizer (build-tsan/): the
#           bridge's queue of messages from Java threads and the director's main-thread queue
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--sanitize" ]; then
    # The sanitizer build is clang's, with libFuzzer for its fuzz targets (tools/fuzz.sh).
    tools/deps.sh clang libclang-rt-14-dev
else
    tools/deps.sh
fi
if [ "${1:-}" = "--tsan" ]; then
    dir=build-tsan
    cmake --preset tsan >/dev/null
    cmake --build "$dir" -j"${DAIRY_JOBS:-$(nproc)}" --target test_bridge test_director
    # Reports go to files: a test that captures stderr would otherwise swallow the one that ends
    # it.
    rm -f "$dir"/tsan-report.*
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:log_path=$PWD/$dir/tsan-report:suppressions=$PWD/tests/support/tsan.supp"
    status=0
    # The two areas' programs (CTest labels each test with its area).
    ctest --test-dir "$dir" --output-on-failure -j"${DAIRY_JOBS:-$(nproc)}" -L '^(bridge|director)$' \
        --no-tests=error ||
        status=1
    for report in "$dir"/tsan-report.*; do
        if [ -e "$report" ]; then
            cat "$report" >&2
            status=1
        fi
    done
    exit $status
fi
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
