#!/usr/bin/env bash
# Installs what is missing, builds a Release binary and starts the game in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLEAPLING_BENCH=OFF >/dev/null
cmake --build build/release --target leapling
exec build/release/leapling "$@"
