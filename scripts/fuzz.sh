#!/usr/bin/env bash
# Builds the file-reader fuzz targets with clang and libFuzzer and runs each for a while.
# Usage: fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
BUILD=${1:-build-fuzz}
SECONDS_EACH=${2:-60}
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found, skipping"; exit 0
fi
shopt -s nullglob
targets=(fuzz/fuzz_*.cpp)
if [ ${#targets[@]} -eq 0 ]; then echo "fuzz: no targets"; exit 0; fi
cmake -S fuzz -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
for src in "${targets[@]}"; do
  name=$(basename "$src" .cpp)
  corpus="$BUILD/corpus/$name"; ROOT=$(pwd)
  mkdir -p "$corpus"
  seeds="fuzz/seeds/${name#fuzz_}"
  echo "fuzz: $name for ${SECONDS_EACH}s"
  (cd "$BUILD" && "./$name" -max_total_time="$SECONDS_EACH" -timeout=5 -rss_limit_mb=2048 \
     -print_final_stats=1 "corpus/$name" $( [ -d "$ROOT/$seeds" ] && echo "$ROOT/$seeds" ) 2>&1 | tail -5)
done
echo "fuzz: all targets ran clean"
