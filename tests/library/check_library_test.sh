#!/usr/bin/env bash
# tools/check-library.sh against small libraries built here, one fault planted in each: it must
# pass the sound one and refuse each other, naming its fault.
# Usage: tests/library/check_library_test.sh C_COMPILER CXX_COMPILER SOURCE_DIR
set -euo pipefail

usage="usage: tests/library/check_library_test.sh C_COMPILER CXX_COMPILER SOURCE_DIR"
if [ $# -ne 3 ]; then
    echo "$usage" >&2
    exit 2
fi
cc=$1 cxx=$2 source_dir=$3
check=$source_dir/tools/check-library.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/entry.c" <<'C'
int JNI_OnLoad(void* vm, void* reserved) { return 0x10006; }
void Java_com_example_Game_step(void) {}
int dairy_helper(int x) { return x + 1; }
C
cat >"$work/nojni.c" <<'C'
void Java_com_example_Game_step(void) {}
C
cat >"$work/runtime.cpp" <<'C'
#include <string>
extern "C" int JNI_OnLoad(void*, void*) { return static_cast<int>(std::to_string(7).size()); }
extern "C" void Java_com_example_Game_step() {}
C
exports="-Wl,--version-script=$source_dir/cmake/DairyLibraryExports.map"
pages="-Wl,-z,max-page-size=16384"

# name | compiler | source | link flags | what the check must say ("" = it passes)
cases=(
    "sound|$cc|entry.c|$exports $pages|"
    "an extra export|$cc|entry.c|$pages|exports dairy_helper"
    "no JNI_OnLoad|$cc|nojni.c|$exports $pages|does not export JNI_OnLoad"
    "the C++ runtime shared|$cxx|runtime.cpp|$exports $pages|needs libstdc\\+\\+\\.so"
    "4 KB pages|$cc|entry.c|$exports -Wl,-z,max-page-size=4096|LOAD segment aligned to 0x1000"
)
failures=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name compiler source flags expected <<<"$entry"
    library=$work/lib${source%.*}-${name// /_}.so
    # shellcheck disable=SC2086
    "$compiler" -shared -fPIC -o "$library" "$work/$source" $flags
    status=0
    "$check" "$library" >"$work/out" 2>&1 || status=$?
    if [ -z "$expected" ]; then
        if [ "$status" -ne 0 ]; then
            echo "FAIL $name: refused:" >&2
            cat "$work/out" >&2
            failures=$((failures + 1))
        fi
    elif [ "$status" -ne 1 ] || ! grep -qE "$expected" "$work/out"; then
        echo "FAIL $name: expected exit 1 and \"$expected\", got exit $status:" >&2
        cat "$work/out" >&2
        failures=$((failures + 1))
    fi
done
if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "tools/check-library.sh: ${#cases[@]} planted libraries judged as expected"
