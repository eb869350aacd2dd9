#!/usr/bin/env bash
# No binary of the build folder searches the current folder for its libraries: every entry of
# its RUNPATH (or RPATH) is an absolute folder or one below $ORIGIN. An empty entry is the
# current folder to the loader, so a host run from a folder holding a libjansson.so.4 would load
# that one.
# Usage: runpath_test.sh BUILD_DIR   (CTest runs it). Exit 0 passed, 1 failed.
set -uo pipefail
build=$1
failures=0
checked=0
for binary in "$build"/* "$build"/lib/*; do
    [ -f "$binary" ] && [ ! -L "$binary" ] || continue
    dynamic=$(readelf -d "$binary" 2>/dev/null) || continue # not an ELF file
    checked=$((checked + 1))
    while read -r kind path; do
        # read drops one empty field at the end: the colon added keeps a real one.
        IFS=':' read -r -a entries <<<"$path:"
        for ((i = 0; i < ${#entries[@]}; i++)); do
            entry=${entries[$i]}
            # shellcheck disable=SC2016 # $ORIGIN is the loader's, not the shell's
            if [ -z "$entry" ] || { [ "${entry:0:1}" != / ] && [ "${entry:0:7}" != '$ORIGIN' ]; }; then
                echo "FAILED: $binary has $kind [$path]: entry $((i + 1)) is '$entry'," \
                    "read as the current folder or one below it"
                failures=$((failures + 1))
                break
            fi
        done
    done < <(sed -n 's/.*(\(RUNPATH\|RPATH\)) *Library r[a-z]*path: \[\(.*\)\]/\1 \2/p' <<<"$dynamic")
done
if [ $checked -eq 0 ]; then
    echo "FAILED: no binary in $build"
    exit 1
fi
[ $failures -eq 0 ] || exit 1
echo "passed: $checked binaries of $build, no RUNPATH entry relative to the current folder"
