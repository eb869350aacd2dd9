#!/usr/bin/env bash
# A real JVM of the library's processor loads the game library and calls its bridge's native
# method (LoadLibrary.java); in a cross build the JVM runs through DAIRY_EMULATOR.
# Usage: tests/library/jvm_load_test.sh LIBRARY JAR SOURCE_DIR JAVAC JAVA
set -euo pipefail

usage="usage: tests/library/jvm_load_test.sh LIBRARY JAR SOURCE_DIR JAVAC JAVA"
if [ $# -ne 5 ]; then
    echo "$usage" >&2
    exit 2
fi
library=$(realpath "$1") jar=$2 source_dir=$3 javac=$4 java=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$javac" --release 8 -cp "$jar" -d "$work" "$source_dir/LoadLibrary.java"
# DAIRY_EMULATOR is one word or empty.
# shellcheck disable=SC2086
if ! ${DAIRY_EMULATOR:-} "$java" -cp "$work:$jar" LoadLibrary "$library" >"$work/out" \
    2>"$work/err"; then
    echo "the JVM failed on $library:" >&2
    cat "$work/out" "$work/err" >&2
    exit 1
fi
grep -qx "loaded and answered" "$work/out" || {
    echo "LoadLibrary did not finish:" >&2
    cat "$work/out" "$work/err" >&2
    exit 1
}
grep -q "^error: on line 1: " "$work/err" || {
    echo "the game did not answer the bad message with its error line; its stderr:" >&2
    cat "$work/err" >&2
    exit 1
}
echo "$library: loaded by $java, JNI_OnLoad ran, CPPNativeCallHandler bound and answering"
