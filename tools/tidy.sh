#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source of engine/, game/ and host/,
# with the compile commands of the dev build (build/, configured when missing). Any finding
# fails the script (.clang-tidy makes every warning an error).
# Usage: tools/tidy.sh [FILE ...]   (default: all of engine/, game/, host/)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh clang-tidy
jobs=${DAIRY_JOBS:-$(nproc)}
if [ ! -f build/compile_commands.json ]; then
    cmake --preset dev >/dev/null
fi
# run-clang-tidy takes the files as patterns over the compile commands' paths.
patterns=("$@")
if [ ${#patterns[@]} -eq 0 ]; then
    patterns=("^$PWD/(engine|game|host)/.*\.cpp\$")
fi
log=build/tidy.log
# -quiet leaves only the findings; a file that has none prints nothing.
if run-clang-tidy -p build -j "$jobs" -quiet "${patterns[@]}" 2>&1 |
    sed 's/\x1b\[[0-9;]*m//g' >"$log" &&
    ! grep -qE "(warning|error):" "$log"; then
    echo "clang-tidy: $(grep -c "^clang-tidy" "$log" || true) files, no finding"
else
    grep -E -A3 "(warning|error):" "$log" | head -n 80 >&2
    echo "clang-tidy: findings above; the whole output is in $log" >&2
    exit 1
fi
