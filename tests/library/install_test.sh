#!/usr/bin/env bash
# `cmake --install --strip` of a library build into a fresh folder: the layout an Android
# project takes in (docs/android.md), the library stripped and still passing its checks,
# the pack as a folder and as a zip holding the same bytes as the source's assets/, the Java
# sources and their jar.
# Usage: tests/library/install_test.sh BUILD_DIR SOURCE_DIR ABI JAVA_SOURCE...
#   (JAVA_SOURCE: ROOT/PATH, a source the app must carry: its Java root in the source tree, then
#   its path below that root, which is also its path in java/src/ and, as a class, in the jar)
set -euo pipefail

usage="usage: tests/library/install_test.sh BUILD_DIR SOURCE_DIR ABI JAVA_SOURCE..."
if [ $# -lt 4 ]; then
    echo "$usage" >&2
    exit 2
fi
build=$1 source_dir=$2 abi=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/out
faults=0
fault() {
    echo "install: $*" >&2
    faults=$((faults + 1))
}

cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    exit 1
}
library=$prefix/jniLibs/$abi/libdairygame.so
for file in README.md assets.zip java/dairy-java.jar "jniLibs/$abi/libdairygame.so"; do
    [ -f "$prefix/$file" ] || fault "$file is missing"
done
for pair in "$@"; do
    root=${pair%%//*} java=${pair#*//}
    cmp -s "$source_dir/$root/$java" "$prefix/java/src/$java" ||
        fault "java/src/$java is missing or differs from $root/$java"
    class=${java%.java}.class
    if [ -f "$prefix/java/dairy-java.jar" ] &&
        ! python3 -c 'import sys, zipfile; sys.exit(sys.argv[2] not in zipfile.ZipFile(sys.argv[1]).namelist())' \
            "$prefix/java/dairy-java.jar" "$class"; then
        fault "java/dairy-java.jar lacks $class"
    fi
done

if [ -f "$library" ]; then
    readelf -SW "$library" | grep -qE '\.(symtab|debug_info) ' && fault "the library is not stripped"
    "$source_dir/tools/check-library.sh" "$library" >"$work/check.log" 2>&1 ||
        fault "the stripped library fails its checks: $(tail -n 3 "$work/check.log")"
fi

diff -r "$source_dir/assets" "$prefix/assets" >"$work/assets.diff" 2>&1 ||
    fault "assets/ differs from the source's pack: $(head -n 3 "$work/assets.diff")"
# The zip: the pack's files, by their paths in the pack, with the same bytes.
python3 - "$prefix/assets.zip" "$source_dir/assets" >"$work/zip.log" 2>&1 <<'PY' ||
import sys, zipfile
from pathlib import Path
pack = Path(sys.argv[2])
files = sorted(str(p.relative_to(pack)) for p in pack.rglob("*") if p.is_file())
with zipfile.ZipFile(sys.argv[1]) as z:
    names = sorted(n for n in z.namelist() if not n.endswith("/"))
    if names != files:
        sys.exit(f"entries differ: only in the zip {sorted(set(names) - set(files))[:3]}, "
                 f"only in the pack {sorted(set(files) - set(names))[:3]}")
    for name in names:
        if z.read(name) != (pack / name).read_bytes():
            sys.exit(f"{name} differs from the pack's")
PY
    fault "assets.zip: $(cat "$work/zip.log")"

if [ "$faults" -ne 0 ]; then
    exit 1
fi
echo "install: jniLibs/$abi/libdairygame.so stripped and checked, $# Java source(s) and their" \
    "jar, the pack as a folder and a zip, README.md"
