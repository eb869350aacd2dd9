#!/usr/bin/env bash
# The reference app against one build of the game library: the whole chain as `dairy play`
# plays it (recorded with --record), replayed by build/dairy-app against LIBRARY; its trace must
# be build/dairy run's of the same script, byte for byte.
# Usage: tools/app-against-library.sh LIBRARY [OUTPUT_FOLDER]
#   DAIRY_EMULATOR and DAIRY_JAVA (the target's qemu and java) run it for another processor.
# Needs build/dairy and build/dairy-app (tools/test.sh makes them).
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: tools/app-against-library.sh LIBRARY [OUTPUT_FOLDER]"
library=${1:?$usage}
out=${2:-$(dirname "$library")/app-trace}
if [ ! -f "$library" ]; then
    echo "tools/app-against-library.sh: no library at $library" >&2
    exit 1
fi
if [ ! -x build/dairy ] || [ ! -x build/dairy-app ]; then
    echo "tools/app-against-library.sh: build/dairy or build/dairy-app is missing; run tools/test.sh first" >&2
    exit 1
fi
mkdir -p "$out"
build/dairy play --record "$out/chain.txt" >"$out/record.out" 2>&1 &&
    build/dairy run "$out/chain.txt" --trace "$out/host.jsonl" >"$out/run.out" 2>&1 || {
    echo "tools/app-against-library.sh: dairy play --record and dairy run failed:" >&2
    tail -n 20 "$out/record.out" "$out/run.out" >&2
    exit 1
}
build/dairy-app --library "$(realpath "$library")" --script "$out/chain.txt" \
    --trace "$out/app.jsonl" >"$out/app.out" 2>&1 || {
    echo "tools/app-against-library.sh: dairy-app against $library failed:" >&2
    tail -n 20 "$out/app.out" >&2
    exit 1
}
lines=$(wc -l <"$out/host.jsonl")
if cmp -s "$out/host.jsonl" "$out/app.jsonl"; then
    echo "dairy-app against $library: the played chain's trace identical to dairy run's ($lines lines)"
else
    echo "dairy-app against $library: the trace differs from dairy run's; first differing lines:" >&2
    diff "$out/host.jsonl" "$out/app.jsonl" | head -n 6 >&2
    exit 1
fi
