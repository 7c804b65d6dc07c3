#!/usr/bin/env bash
# Start-up of the whole game process: from starting the process to the first
# presented frame with every asset loaded (target at most 400 ms, and at most 1.15
# times the start-up of a plain SDL2 program that only opens the same window), and
# the peak memory of the run (target at most 200 MB). The game runs in a window
# under Xvfb with the accelerated renderer, as a player would start it; the kit's
# KAKERA_REPORT_FIRST_FRAME prints the moment of the first present and
# KAKERA_EXIT_AFTER_FRAMES ends the run right after it (status 255: "window closed").
# Each run of the game is paired with a run of startup_empty_window (the same
# 1280 x 720 window and renderer, one clear and present), in turn which goes first,
# and the ratio of the medians is printed. On a busy machine the wall-clock figure
# mostly measures the wait for a core; the CPU time spent until the first frame is
# printed beside it.
#
# Usage: scripts/measure_startup.sh BUILD_DIR [runs, default 5]
set -euo pipefail

BUILD=$(readlink -f "${1:?usage: scripts/measure_startup.sh BUILD_DIR [runs]}")
RUNS=${2:-5}
GAME="$BUILD/kakera"
EMPTY="$BUILD/startup_empty_window"
OUT="$BUILD/startup-results"
[ -x "$GAME" ] || { echo "measure_startup.sh: $GAME not built" >&2; exit 1; }
[ -x "$EMPTY" ] || { echo "measure_startup.sh: $EMPTY not built (cmake --build $BUILD --target startup_empty_window)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "measure_startup.sh: needs /usr/bin/time (package time)" >&2; exit 1; }
mkdir -p "$OUT"
rm -f "$OUT"/run-*.log "$OUT"/empty-*.log "$OUT/display"

XVFB_PID=""
cleanup() {
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then kill "$XVFB_PID" 2>/dev/null || true; fi
  wait 2>/dev/null || true
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$OUT/display" 2>"$OUT/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 1 300); do
  [ -s "$OUT/display" ] && break
  sleep 0.1
done
[ -s "$OUT/display" ] || { echo "measure_startup.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$OUT/display")"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}  # no sound card here; the sounds are decoded all the same

echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
times=()
peaks=()
mains=()
empties=()
empty_peaks=()
empty_mains=()
run_empty() {  # $1 run number
  local log="$OUT/empty-$1.log" start first
  start=$(date +%s%N)
  /usr/bin/time -v "$EMPTY" >"$log" 2>&1 || true
  first=$(awk '/^kakera-first-frame /{ print $2; exit }' "$log")
  if [ -z "$first" ]; then
    echo "empty window run $1: no frame was presented; see $log"
    return
  fi
  empties+=($(((first - start) / 1000000)))
  empty_mains+=("$(awk '/^kakera-first-frame /{ print $3; exit }' "$log")")
  empty_peaks+=($(($(awk -F: '/Maximum resident set size/{ gsub(/ /, "", $2); print $2 }' "$log") / 1024)))
  echo "run $1, empty window: first frame after ${empties[-1]} ms; CPU until then: main thread ${empty_mains[-1]} ms;" \
    "peak memory ${empty_peaks[-1]} MB"
}
run_game() {  # $1 run number
  local i=$1 log="$OUT/run-$1.log" start status first main_cpu all_cpu ready peak ms mb kit_ms
  start=$(date +%s%N)
  status=0
  KAKERA_REPORT_FIRST_FRAME=1 KAKERA_EXIT_AFTER_FRAMES=1 /usr/bin/time -v "$GAME" >"$log" 2>&1 || status=$?
  first=$(awk '/^kakera-first-frame /{ print $2; exit }' "$log")
  main_cpu=$(awk '/^kakera-first-frame /{ print $3; exit }' "$log")
  all_cpu=$(awk '/^kakera-first-frame /{ print $4; exit }' "$log")
  ready=$(awk '/^kakera-kit-ready /{ print $2; exit }' "$log")
  peak=$(awk -F: '/Maximum resident set size/{ gsub(/ /, "", $2); print $2 }' "$log")
  if [ -z "$first" ]; then
    echo "run $i: no frame was presented (status $status); see $log"
    return
  fi
  ms=$(((first - start) / 1000000))
  mb=$((peak / 1024))
  kit_ms=$(((${ready:-$start} - start) / 1000000))
  echo "run $i: first frame after $ms ms (kit ready after $kit_ms ms); CPU until then: main thread" \
    "$main_cpu ms, all threads $all_cpu ms; peak memory $mb MB (exit status $status)"
  mains+=("$main_cpu")
  times+=("$ms")
  peaks+=("$mb")
}
for i in $(seq 1 "$RUNS"); do
  if [ $((i % 2)) -eq 1 ]; then
    run_empty "$i"
    run_game "$i"
  else
    run_game "$i"
    run_empty "$i"
  fi
done
[ ${#times[@]} -gt 0 ] || exit 1
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
game_ms=$(median "${times[@]}")
echo "machine load afterwards: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "start-up to the first presented frame: median $game_ms ms (target 400 ms)"
echo "main thread's CPU time until the first frame: median $(median "${mains[@]}") ms" \
  "(what the start-up takes on an idle machine, X server and waits aside)"
echo "peak memory: median $(median "${peaks[@]}") MB, highest $(printf '%s\n' "${peaks[@]}" | sort -n | tail -1) MB (target 200 MB)"
if [ ${#empties[@]} -gt 0 ]; then
  empty_ms=$(median "${empties[@]}")
  echo "empty window (startup_empty_window): median $empty_ms ms, main thread's CPU $(median "${empty_mains[@]}") ms," \
    "peak memory $(median "${empty_peaks[@]}") MB"
  awk -v g="$game_ms" -v e="$empty_ms" -v gc="$(median "${mains[@]}")" -v ec="$(median "${empty_mains[@]}")" \
    'BEGIN { printf "game / empty window: %.2f by the wall clock, %.2f by main-thread CPU (target 1.15)\n", g / e, gc / ec }'
fi
