#!/usr/bin/env bash
# Builds the file-reader fuzz targets with clang and libFuzzer and runs each for a while.
# Usage: fuzz.sh BUILD_DIR SECONDS
# The fast targets (fuzz_*_parse: a reader alone, from memory) run SECONDS each;
# the behaviour targets (a reader and a few hundred frames of play on what it read,
# tens of runs a second) run half as long, since their depth comes from time, not
# from a one-minute run. Every target starts from its committed seeds
# (fuzz/seeds/<reader>, shared by a reader's two targets) and keeps what it finds
# in BUILD_DIR/corpus/<target>. A finding stops the script with the fuzzer's report.
set -euo pipefail
BUILD=${1:-build-fuzz}
SECONDS_EACH=${2:-60}
cd "$(dirname "$0")/.."
ROOT=$(pwd)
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
  seconds=$SECONDS_EACH
  case "$name" in
    *_parse) ;;
    *) seconds=$(( (SECONDS_EACH + 1) / 2 )) ;;
  esac
  corpus="$BUILD/corpus/$name"
  mkdir -p "$corpus"
  seeds="$ROOT/fuzz/seeds/$(basename "${name#fuzz_}" _parse)"
  [ -d "$seeds" ] || seeds=""
  echo "fuzz: $name for ${seconds}s"
  log="$BUILD/$name.log"
  if ! (cd "$BUILD" && "./$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
          -print_final_stats=1 "corpus/$name" $seeds) >"$log" 2>&1; then
    echo "fuzz: $name found a fault (the input is saved beside $log):"
    tail -60 "$log"
    exit 1
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || tail -5 "$log"
done
echo "fuzz: all targets ran clean"
