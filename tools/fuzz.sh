#!/usr/bin/env bash
# Builds the libFuzzer targets in the sanitizer build (build-asan/, clang; targets already built
# there, as tools/test.sh --sanitize leaves them, are not built again) and runs each for a
# bounded time over its committed seed corpus (fuzz/corpus/<target>/), failing on the first
# crash, leak or hang.
# New inputs found go to build-asan/corpus/<target>/, never into the committed seeds; a crash
# leaves its input as build-asan/artifacts/<target>/crash-* .
# Usage: tools/fuzz.sh [SECONDS_PER_TARGET] [TARGET ...]   (default: 60 seconds, every target)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh clang libclang-rt-14-dev
seconds=${1:-60}
shift || true
dir=build-asan
cmake --preset asan >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for seeds in fuzz/corpus/*/; do
        targets+=("$(basename "$seeds")")
    done
fi
cmake --build "$dir" -j"${DAIRY_JOBS:-$(nproc)}" --target "${targets[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The targets fuzz side by side, as many at a time as there are jobs: each runs for its own
# bounded time on a processor of its own, so the smoke takes its seconds once per round of
# targets, not once per target.
jobs=${DAIRY_JOBS:-$(nproc)}
fuzz_one() {
    local target=$1
    local work="$dir/corpus/$target"
    local artifacts="$dir/artifacts/$target"
    mkdir -p "$work" "$artifacts"
    # -close_fd_mask=3: the game's error lines for refused inputs would drown the report;
    # libFuzzer and the sanitizers still print theirs.
    "$dir/$target" "$work" "fuzz/corpus/$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len=65536 -close_fd_mask=3 \
        -artifact_prefix="$artifacts/" >"$dir/$target.log" 2>&1
}
declare -A pids
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    fuzz_one "$target" &
    pids[$target]=$!
done
failed=0
for target in "${targets[@]}"; do
    log="$dir/$target.log"
    if wait "${pids[$target]}"; then
        runs=$(grep -o 'Done [0-9]* runs' "$log" | grep -o '[0-9]*' || echo "?")
        echo "$target: no crash in $runs runs ($seconds s)"
    else
        echo "$target: FAILED; see $log and $dir/artifacts/$target/" >&2
        tail -n 40 "$log" >&2
        failed=1
    fi
done
exit $failed
