#!/usr/bin/env bash
# The soak run: thousands of whole games of the real game logic, with the monkey
# and the autoplayer at the buttons, under AddressSanitizer and
# UndefinedBehaviorSanitizer, every invariant checked after every frame.
# Two simulator processes run side by side: one plays monkey games, the other
# the rest of the monkey games and then whole autoplayer games on both routes.
# Monkey games are capped (the monkey rarely clears a stage, so a capped game
# covers the title, the start and a long stretch of random play); autoplayer
# games run to their ending or game over. Prints games, frames and violations;
# fails on any violation or sanitizer report.
#
# Knobs: SOAK_BUILD (build folder, build-soak), SOAK_MONKEY_GAMES (2000),
# SOAK_MONKEY_FRAMES (frame cap of a monkey game, 1200), SOAK_AUTO_GAMES (per
# route, 40), SOAK_SEED (first seed, 1).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${SOAK_BUILD:-build-soak}
MONKEY_GAMES=${SOAK_MONKEY_GAMES:-2000}
MONKEY_FRAMES=${SOAK_MONKEY_FRAMES:-1200}
AUTO_GAMES=${SOAK_AUTO_GAMES:-40}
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

# Three quarters of the monkey games in the first process, the rest before the
# autoplayer's games in the second, so both take about as long.
FIRST=$(( MONKEY_GAMES * 3 / 4 ))
REST=$(( MONKEY_GAMES - FIRST ))
start=$(date +%s)
"$SIM" --input monkey --games "$FIRST" --seed "$SEED" --max-frames "$MONKEY_FRAMES" \
  --check-invariants --quiet >"$LOGS/monkey.log" 2>&1 &
monkey=$!
(
  if [ "$REST" -gt 0 ]; then
    "$SIM" --input monkey --games "$REST" --seed $(( SEED + FIRST )) --max-frames "$MONKEY_FRAMES" \
      --check-invariants --quiet
  fi &&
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
