#!/usr/bin/env bash
# Balance measurement: the autoplayer over N seeds on each route (one process per
# route, side by side), then the idle player (starts the game, never presses a
# button again). Prints the simulator's summary tables.
#   tools/levels/measure.sh [N] [SIMULATOR] [DATA]
#   defaults: 100 seeds, build/kakera-sim, assets (the level files as edited)
set -euo pipefail
cd "$(dirname "$0")/../.."
N=${1:-100}
SIM=${2:-build/kakera-sim}
DATA=${3:-assets}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
"$SIM" --data "$DATA" --games "$N" --route B --report --quiet >"$OUT/B.txt" &
"$SIM" --data "$DATA" --games "$N" --route C --report --quiet >"$OUT/C.txt" &
wait
echo "## Route B, $N seeds"; cat "$OUT/B.txt"
echo; echo "## Route C, $N seeds"; cat "$OUT/C.txt"
"$SIM" --data "$DATA" --games "$N" --input idle --report --quiet >"$OUT/idle.txt"
echo; echo "## Idle player, $N seeds"; cat "$OUT/idle.txt"
