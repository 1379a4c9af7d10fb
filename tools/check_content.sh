#!/usr/bin/env bash
# Builds every map, prefab and listed scene of the content folder and lists every problem.
# Usage: tools/check_content.sh [path-to-leapling-binary]   (default build/test/leapling)
# The check lives in the test binary next to the game binary: <build>/tests/leapling_tests.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/test/leapling}
tests="$(dirname "$game")/tests/leapling_tests"
if [ ! -x "$tests" ]; then
  echo "check_content: no test binary at $tests (build the project first)" >&2
  exit 2
fi
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$tests" --gtest_filter='ContentCheck*' --gtest_brief=1
