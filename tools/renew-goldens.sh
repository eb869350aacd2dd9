#!/usr/bin/env bash
# Renews the golden screenshots in tests/golden/ after an intended change of what the player
# sees: builds as the test command does, then runs the golden test in renewing mode, which
# writes every moment's picture in place of its golden. Review the new pictures (git diff shows
# which changed) before committing them.
# Usage: tools/renew-goldens.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
tools/build.sh build -DDAIRY_WERROR=ON
rm -f tests/golden/*.png
DAIRY_RENEW_GOLDENS=1 ctest --test-dir build -R '^host\.GoldenShots\.' --output-on-failure
ctest --test-dir build -R '^host\.GoldenShots\.' --output-on-failure
git status --short tests/golden
