#!/usr/bin/env bash
# Balance measurement: every player (the autoplayer, the skilled and the novice
# player, the idle player) on each route over N seeds, two simulator processes at a
# time, at low priority. Prints the simulator's summary tables, in the order of
# docs/balance.md.
#   tools/levels/measure.sh [N] [SIMULATOR] [DATA]
#   defaults: 40 seeds, build/kakera-sim, assets (the level files as edited)
set -euo pipefail
cd "$(dirname "$0")/../.."
N=${1:-40}
SIM=${2:-build/kakera-sim}
DATA=${3:-assets}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
run() {  # input route
  nice -n 10 "$SIM" --data "$DATA" --games "$N" --route "$2" --input "$1" --report >"$OUT/$1_$2.txt"
}
for input in auto skilled novice idle; do
  run "$input" B &
  run "$input" C &
  wait
done
for input in auto skilled novice idle; do
  for route in B C; do
    echo "## $input, route $route, $N seeds"
    echo
    echo "\`kakera-sim --games $N --route $route --input $input --report\`"
    grep -v '^game seed=' "$OUT/${input}_$route.txt"
    echo
  done
done
