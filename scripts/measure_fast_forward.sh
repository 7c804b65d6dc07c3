#!/usr/bin/env bash
# How fast a replay plays with F held: the real game in a window (Xvfb), the
# committed route B replay, F held down through xdotool from the first frame to
# the end. Prints the replay's recorded length, the wall time of the playback and
# the speed-up (4 is the goal), with the machine's load beside it.
# Usage: scripts/measure_fast_forward.sh [build/kakera] [replay file] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
GAME=$(readlink -f "${1:-build/kakera}")
REPLAY=$(readlink -f "${2:-tests/data/replays/route_b.replay}")
RUNS=${3:-3}
export SDL_AUDIODRIVER=dummy
WORK=$(mktemp -d)
XVFB_PID=""
cleanup() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT
Xvfb -displayfd 5 -screen 0 1280x720x24 -nolisten tcp 5>"$WORK/display" 2>/dev/null &
XVFB_PID=$!
for _ in $(seq 1 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$WORK/display")"

# The recorded length: every clock step after the first (the clock's start), each
# line counted as often as its "*N" says.
recorded_ms=$(awk 'body && $0 != "end" { n = 1; s = 0; for (i = 2; i <= NF; i++) { if ($i ~ /^\*/) n = substr($i, 2); else if ($i != "i") s += $i }
                   if (!first) { first = 1; s -= $2 } total += s * n }
                   $0 == "reads" { body = 1 } END { print total }' "$REPLAY")
echo "replay: $(basename "$REPLAY"), recorded length $((recorded_ms / 1000)) s"
times=()
for run in $(seq 1 "$RUNS"); do
  start=$(date +%s.%N)
  /usr/bin/time -f "cpu %U %S" -o "$WORK/cpu" "$GAME" --replay "$REPLAY" >"$WORK/play.log" 2>&1 &
  pid=$!
  win=""
  for _ in $(seq 1 600); do
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null || true); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null || true)" = "ソラノカケラ" ] && win=$w
    done
    [ -n "$win" ] && break
    sleep 0.05
  done
  [ -n "$win" ] || { echo "no window"; exit 1; }
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool keydown --window "$win" f
  status=0
  wait "$pid" || status=$?
  end=$(date +%s.%N)
  xdotool keyup f 2>/dev/null || true
  grep -q "ended as recorded" "$WORK/play.log" || { echo "run $run: the playback went differently (status $status)"; cat "$WORK/play.log"; exit 1; }
  t=$(echo "$end - $start" | bc)
  times+=("$t")
  cpu=$(awk '/^cpu/ { print $2 + $3 }' "$WORK/cpu")
  # The CPU time says what an idle machine would need: the wall time on a busy one
  # also counts the waits for a core.
  printf 'run %d: %.1f s, speed-up %.2f, CPU %.1f s (%.2fx if the game had a core to itself), %s\n' "$run" "$t" \
    "$(echo "$recorded_ms / 1000 / $t" | bc -l)" "$cpu" "$(echo "$recorded_ms / 1000 / $cpu" | bc -l)" \
    "$(uptime | sed 's/.*load/load/')"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
printf 'median: %.1f s for %d s recorded: %.2fx (goal %dx)\n' "$median" "$((recorded_ms / 1000))" \
  "$(echo "$recorded_ms / 1000 / $median" | bc -l)" 4
