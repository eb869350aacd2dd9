#!/usr/bin/env bash
# The main job: installs what is missing, builds, and plays the game headless from launch to
# the end. Extra arguments go to `dairy` (for example: tools/play.sh run my.script --trace t.jsonl).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
tools/build.sh dev -DDAIRY_TESTS=OFF -DDAIRY_BENCH=OFF
if [ $# -eq 0 ]; then
    set -- play
fi
exec build/dairy "$@"
