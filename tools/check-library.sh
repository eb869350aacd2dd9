#!/usr/bin/env bash
# Checks that a phone's game library can ship inside an Android app, as readelf shows it:
#   - self-contained: NEEDED names only the C library, libm, libdl and the dynamic loader;
#   - its exports are JNI_OnLoad and Java_... functions, nothing else;
#   - every LOAD segment is aligned to at least 16 KB, as devices with 16 KB pages require.
# Prints one line per fault, naming it, and exits 1 when there is any.
# Usage: tools/check-library.sh LIBRARY
set -euo pipefail

usage="usage: tools/check-library.sh LIBRARY"
if [ $# -ne 1 ]; then
    echo "$usage" >&2
    exit 2
fi
library=$1
if ! readelf -h "$library" >/dev/null 2>&1; then
    echo "tools/check-library.sh: $library is not an ELF file; $usage" >&2
    exit 2
fi
faults=0
fault() {
    echo "$library: $*" >&2
    faults=$((faults + 1))
}

# NEEDED entries: "0x0000000000000001 (NEEDED)  Shared library: [libc.so.6]".
allowed_needed='^(libc|libm|libdl)\.so(\.[0-9]+)?$|^ld-linux[-a-z0-9_.]*\.so\.[0-9]+$'
needed=$(readelf -dW "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for name in $needed; do
    [[ $name =~ $allowed_needed ]] || fault "needs $name (only libc, libm, libdl and the loader)"
done

# Defined dynamic symbols that other objects can bind to: "Num: Value Size Type Bind Vis Ndx
# Name"; Ndx UND is undefined, and LOCAL ones (section symbols some linkers add) bind nothing.
exports=$(readelf --dyn-syms -W "$library" |
    awk '$1 ~ /^[0-9]+:$/ && $5 != "LOCAL" && $7 != "UND" && $8 != "" { sub(/@.*/, "", $8); print $8 }')
for name in $exports; do
    [[ $name =~ ^(JNI_OnLoad|Java_[A-Za-z0-9_]+)$ ]] || fault "exports $name"
done
grep -qx JNI_OnLoad <<<"$exports" || fault "does not export JNI_OnLoad"
grep -q '^Java_' <<<"$exports" || fault "exports no Java_ native method"

# Program headers: "LOAD 0x... 0x... 0x... 0x... 0x... R E 0x4000"; the last field is the
# alignment.
aligns=$(readelf -lW "$library" | awk '$1 == "LOAD" { print $NF }')
[ -n "$aligns" ] || fault "has no LOAD segment"
for align in $aligns; do
    [ $((align)) -ge 16384 ] || fault "has a LOAD segment aligned to $align (16 KB pages need 0x4000)"
done

if [ "$faults" -ne 0 ]; then
    echo "$library: $faults fault(s)" >&2
    exit 1
fi
summary_needed=$(tr '\n' ' ' <<<"$needed")
summary_aligns=$(sort -u <<<"$aligns" | tr '\n' ' ')
echo "$library: self-contained (NEEDED: ${summary_needed% }), exports JNI_OnLoad and" \
    "$(grep -c '^Java_' <<<"$exports") Java_ function(s), LOAD segments aligned to" \
    "${summary_aligns% }"
