#!/usr/bin/env bash
# Balance measurement: every player (the autoplayer, the skilled and the novice
# player, the idle player) on each route over N seeds, two simulator processes at a
# time, at low priority. Prints the simulator's summary tables, in the order of
# docs/balance.md.
#   tools/levels/measure.sh [N] [SIMULATOR] [DATA] [FIRST_SEED]
#   defaults: 100 seeds, build/kakera-sim, assets (the level files as edited), seed 2001
#   (seeds 2001 on were never used for tuning; tune on others, e.g. 1 to 100)
set -euo pipefail
cd "$(dirname "$0")/../.."
N=${1:-100}
SIM=${2:-build/kakera-sim}
DATA=${3:-assets}
SEED=${4:-2001}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
run() {  # input route
  nice -n 10 "$SIM" --data "$DATA" --seed "$SEED" --games "$N" --route "$2" --input "$1" --report --collisions >"$OUT/$1_$2.txt"
}
for input in auto skilled novice idle; do
  run "$input" B &
  run "$input" C &
  wait
done
for input in auto skilled novice idle; do
  for route in B C; do
    echo "## $input, route $route, seeds $SEED to $((SEED + N - 1))"
    echo
    echo "\`kakera-sim --seed $SEED --games $N --route $route --input $input --report --collisions\`"
    grep -v -e '^game seed=' -e '^collision seed=' "$OUT/${input}_$route.txt"
    echo
  done
done
