#!/usr/bin/env bash
# A case that only runs as the child process of another (a suite named "...Child") is not a test
# of CTest's list, where it would always be reported skipped; the program still has it, for its
# parent to run.
# Usage: child_cases_test.sh BUILD_DIR TEST_BRIDGE   (CTest runs it; DAIRY_EMULATOR starts
# target programs in a cross build). Exit 0 passed, 1 failed.
set -uo pipefail
build=$1
program=$2
read -r -a emulator <<<"${DAIRY_EMULATOR:-}"
failures=0

cases=$("${emulator[@]}" "$program" --gtest_list_tests) || {
    echo "FAILED: $program --gtest_list_tests"
    exit 1
}
if ! grep -q '^MissingJavaClassChild\.$' <<<"$cases"; then
    echo "FAILED: $program has no MissingJavaClassChild cases: nothing is checked"
    failures=$((failures + 1))
fi

listed=$(ctest --test-dir "$build" -N) || {
    echo "FAILED: ctest --test-dir $build -N"
    exit 1
}
children=$(grep -E 'Test +#[0-9]+: .*Child\.' <<<"$listed")
if [ -n "$children" ]; then
    echo "FAILED: child cases listed as tests:"
    echo "$children"
    failures=$((failures + 1))
fi
[ $failures -eq 0 ] || exit 1
echo "passed: $(grep -c 'Test *#' <<<"$listed") tests listed, no child case among them"
