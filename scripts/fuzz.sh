#!/usr/bin/env bash
# Fuzzes one loader for a while: scripts/fuzz.sh TARGET [MINUTES] (default 10), TARGET as in
# tests/fuzz/fuzz_TARGET.cpp. Builds the fuzz targets with clang and libFuzzer into build/fuzz, keeps the target's
# growing corpus in build/fuzz/corpus/TARGET (seeded from its seeds and regression inputs) and writes any input
# that crashes, leaks, stalls or runs out of memory to build/fuzz/crashes/TARGET/.
# More libFuzzer flags go in LEAPLING_FUZZ_ARGS, for example LEAPLING_FUZZ_ARGS="-runs=1000000".
set -euo pipefail
cd "$(dirname "$0")/.."
targets=$(ls tests/fuzz/fuzz_*.cpp | sed 's|.*/fuzz_||; s|\.cpp$||' | tr '\n' ' ')
if [ $# -lt 1 ] || [ ! -f "tests/fuzz/fuzz_$1.cpp" ]; then
  echo "usage: scripts/fuzz.sh TARGET [MINUTES]; targets: $targets" >&2
  exit 2
fi
target=$1
minutes=${2:-10}
case "$minutes" in '' | *[!0-9]*) echo "fuzz: MINUTES must be a whole number" >&2; exit 2 ;; esac
scripts/deps.sh
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DLEAPLING_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build build/fuzz -j "${LEAPLING_JOBS:-4}" --target "fuzz_$target"

corpus=build/fuzz/corpus/$target
crashes=build/fuzz/crashes/$target
mkdir -p "$corpus" "$crashes"
# Seeds are copied under their hash: files of the same name from different folders must not collide.
while IFS= read -r seed; do
  [ -n "$seed" ] && cp "$seed" "$corpus/$(sha1sum "$seed" | cut -c1-40)"
done < "build/fuzz/fuzz/$target.seeds"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# -timeout: an input that takes seconds is a stall worth keeping; -rss_limit_mb: so is one that takes a gigabyte.
# shellcheck disable=SC2086
exec "build/fuzz/tests/fuzz/fuzz_$target" -max_total_time=$((minutes * 60)) -timeout=10 -rss_limit_mb=1024 \
  -artifact_prefix="$crashes/" -print_final_stats=1 ${LEAPLING_FUZZ_ARGS:-} "$corpus"
