#!/usr/bin/env bash
# Checks that a desktop game library built with DAIRY_STATIC_DEPS carries the C libraries it
# took from their sources inside, as readelf and nm show it:
#   - NEEDED names no shared library of theirs (libNAME.so.* for an archive libNAME.a);
#   - it exports none of the symbols that their archives define.
# Prints one line per fault, naming it, and exits 1 when there is any.
# Usage: tools/check-static-deps.sh LIBRARY ARCHIVE...
set -euo pipefail

usage="usage: tools/check-static-deps.sh LIBRARY ARCHIVE..."
if [ $# -lt 2 ]; then
    echo "$usage" >&2
    exit 2
fi
library=$1
shift
if ! readelf -h "$library" >/dev/null 2>&1; then
    echo "tools/check-static-deps.sh: $library is not an ELF file; $usage" >&2
    exit 2
fi
faults=0
fault() {
    echo "$library: $*" >&2
    faults=$((faults + 1))
}

needed=$(readelf -dW "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
# Defined dynamic symbols that other objects can bind to ("Num: Value Size Type Bind Vis Ndx
# Name"), without their version.
exports=$(readelf --dyn-syms -W "$library" | awk '$1 ~ /^[0-9]+:$/ && $5 != "LOCAL" &&
    $7 != "UND" && $8 != "" { sub(/@.*/, "", $8); print $8 }' | sort -u)
for archive in "$@"; do
    if [ ! -f "$archive" ]; then
        echo "tools/check-static-deps.sh: no archive $archive; $usage" >&2
        exit 2
    fi
    stem=$(basename "$archive" .a)
    for name in $needed; do
        if [[ $name == "$stem".so* ]]; then
            fault "needs $name, the shared form of $archive"
        fi
    done
    defined=$(nm -g --defined-only "$archive" 2>/dev/null | awk 'NF == 3 { print $3 }' | sort -u)
    if [ -z "$defined" ]; then
        echo "tools/check-static-deps.sh: $archive defines no global symbol" >&2
        exit 2
    fi
    leaked=$(comm -12 <(echo "$exports") <(echo "$defined"))
    if [ -n "$leaked" ]; then
        fault "exports $(wc -l <<<"$leaked") symbol(s) of $archive, among them" \
            "$(head -n 3 <<<"$leaked" | tr '\n' ' ')"
    fi
done

if [ "$faults" -ne 0 ]; then
    echo "$library: $faults fault(s)" >&2
    exit 1
fi
summary_needed=$(tr '\n' ' ' <<<"$needed")
echo "$library: $# C libraries inside, none needed as a shared library, none of their" \
    "symbols exported (NEEDED: ${summary_needed% })"
