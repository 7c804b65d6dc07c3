#!/usr/bin/env bash
# The soak run: thousands of whole games of the real game logic, with the monkey
# and the autoplayer at the buttons, under AddressSanitizer and
# UndefinedBehaviorSanitizer, every invariant checked after every frame.
# Two simulator processes run side by side (the monkey; the autoplayer on both
# routes). Prints games, frames and violations; fails on any violation.
#
# Knobs: SOAK_BUILD (build folder, build-soak), SOAK_MONKEY_GAMES, SOAK_AUTO_GAMES
# (per route), SOAK_MONKEY_FRAMES (frame cap of a monkey game), SOAK_SEED.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${SOAK_BUILD:-build-soak}
MONKEY_GAMES=${SOAK_MONKEY_GAMES:-2000}
MONKEY_FRAMES=${SOAK_MONKEY_FRAMES:-3000}
AUTO_GAMES=${SOAK_AUTO_GAMES:-250}
SEED=${SOAK_SEED:-1}

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAKERA_SANITIZE=ON \
    -DKAKERA_SDL=OFF -DKAKERA_TESTS=OFF -DKAKERA_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD" -j 2 --target kakera-sim

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
SIM="$BUILD/kakera-sim"
LOGS=$(mktemp -d)
trap 'rm -rf "$LOGS"' EXIT

start=$(date +%s)
"$SIM" --input monkey --games "$MONKEY_GAMES" --seed "$SEED" --max-frames "$MONKEY_FRAMES" \
  --check-invariants --quiet >"$LOGS/monkey.log" 2>&1 &
monkey=$!
(
  "$SIM" --input auto --route B --games "$AUTO_GAMES" --seed "$SEED" --check-invariants --quiet &&
  "$SIM" --input auto --route C --games "$AUTO_GAMES" --seed "$SEED" --check-invariants --quiet
) >"$LOGS/auto.log" 2>&1 &
auto=$!
status=0
wait "$monkey" || status=1
wait "$auto" || status=1
elapsed=$(( $(date +%s) - start ))

grep -h '^violation' "$LOGS"/*.log | head -50 || true
tail -n 20 "$LOGS"/*.log | grep -E 'ERROR|runtime error|Sanitizer' && status=1 || true
total=$(grep -h '^games=' "$LOGS"/*.log | awk -F'[= ]' '{g += $2; f += $4; v += $6} END {printf "games=%d frames=%d violations=%d", g, f, v}')
echo "soak: $total in ${elapsed}s (monkey games capped at $MONKEY_FRAMES frames)"
if [ "$status" -ne 0 ]; then
  echo "soak: FAILED"
  tail -n 30 "$LOGS"/*.log
  exit 1
fi
echo "soak: clean"
