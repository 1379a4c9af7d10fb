#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, the sanitizer build, then the fuzz
# targets built with clang replaying their inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# One compile job a core, but no more than the free memory holds (a sanitizer compile takes most of a gigabyte).
jobs=$(nproc)
mem_jobs=$(awk '/MemAvailable/ { print int($2 / 1048576) }' /proc/meminfo 2>/dev/null || echo "$jobs")
if [ "${mem_jobs:-0}" -lt 1 ]; then mem_jobs=1; fi
if [ "$mem_jobs" -lt "$jobs" ]; then jobs=$mem_jobs; fi
# LEAPLING_JOBS caps it further, for a machine shared with other builds.
if [ -n "${LEAPLING_JOBS:-}" ] && [ "$LEAPLING_JOBS" -lt "$jobs" ]; then jobs=$LEAPLING_JOBS; fi
# A link of the whole game takes up to 2 GB under the sanitizers: a link job for every 6 GB free, at least one.
link_jobs=$(awk '/MemAvailable/ { print int($2 / 6291456) }' /proc/meminfo 2>/dev/null || echo 1)
if [ "${link_jobs:-0}" -lt 1 ]; then link_jobs=1; fi
if [ "$link_jobs" -gt "$jobs" ]; then link_jobs=$jobs; fi
# A compiler cache, where one is installed, makes rebuilds of unchanged files free.
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEAPLING_LINK_JOBS="$link_jobs" "${launcher[@]}" >/dev/null
cmake --build build/test -j "$jobs"
if [ -x tools/check_content.sh ]; then tools/check_content.sh build/test/leapling; fi
ctest --test-dir build/test -j "$jobs" --output-on-failure

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLEAPLING_SANITIZE=ON -DLEAPLING_BENCH=OFF -DLEAPLING_LINK_JOBS="$link_jobs" "${launcher[@]}" >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan -j "$jobs" --output-on-failure

# The fuzz targets, built with clang and libFuzzer, each replaying its seeds and regression inputs once
# (scripts/fuzz.sh TARGET [MINUTES] fuzzes one for longer).
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DLEAPLING_FUZZ=ON -DLEAPLING_LINK_JOBS="$link_jobs" "${launcher[@]}" >/dev/null
cmake --build build/fuzz -j "$jobs"
ctest --test-dir build/fuzz -j "$jobs" --output-on-failure
