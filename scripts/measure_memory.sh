#!/usr/bin/env bash
# Peak resident memory of a whole simulated game, of the real game's start-up in a
# window under Xvfb, and of the real game through a whole game in a window (target
# 120 MB); then the simulator's timedemo figure on a replay recorded from a game.
#
#   1. kakera-sim plays a whole game with the autoplayer (title to ending) under
#      /usr/bin/time -v, recording the game as a replay;
#   2. kakera (the real game) starts under Xvfb and ends after its first presented
#      frame (KAKERA_EXIT_AFTER_FRAMES), under /usr/bin/time -v;
#   3. kakera (the real game) plays the committed whole-game replay WHOLE_REPLAY
#      (default tests/data/replays/route_b.replay, title to ending) in the window with
#      F held (four times as fast) to its end, under /usr/bin/time -v: the peak of a
#      whole game (WHOLE_REPLAY= skips it);
#   4. kakera-autoplay plays a whole game in the window (optional, slow: as long as
#      a real game) under /usr/bin/time -v, when WHOLE_WINDOW_GAME=1;
#   5. kakera-sim --timedemo plays the replay RUNS times with no frame cap: frames
#      per second of the whole frame (logic and headless drawing), loading left out.
#
# Usage: scripts/measure_memory.sh BUILD_DIR [seed, default 4] [route, default B] [timedemo runs, default 5]
set -euo pipefail

BUILD=$(readlink -f "${1:?usage: scripts/measure_memory.sh BUILD_DIR [seed] [route] [runs]}")
SEED=${2:-4}
ROUTE=${3:-B}
RUNS=${4:-5}
OUT="$BUILD/memory-results"
for exe in kakera kakera-sim; do
  [ -x "$BUILD/$exe" ] || { echo "measure_memory.sh: $BUILD/$exe not built" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "measure_memory.sh: needs /usr/bin/time (package time)" >&2; exit 1; }
mkdir -p "$OUT"
rm -f "$OUT/display" "$OUT"/replay*

XVFB_PID=""
GAME_PID=""
cleanup() {
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then kill "$GAME_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then kill "$XVFB_PID" 2>/dev/null || true; fi
  wait 2>/dev/null || true
}
trap cleanup EXIT

peak_mb() { awk -F: '/Maximum resident set size/{ gsub(/ /, "", $2); printf "%.1f", $2 / 1024 }' "$1"; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

/usr/bin/time -v "$BUILD/kakera-sim" --seed "$SEED" --route "$ROUTE" --record "$OUT/replay.txt" \
  >"$OUT/sim.log" 2>"$OUT/sim.time"
echo "whole simulated game: $(grep -m1 '^game ' "$OUT/sim.log" | sed 's/^game //')"
echo "    peak memory of kakera-sim: $(peak_mb "$OUT/sim.time") MB (target 200 MB)"

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$OUT/display" 2>"$OUT/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 1 300); do
  [ -s "$OUT/display" ] && break
  sleep 0.1
done
[ -s "$OUT/display" ] || { echo "measure_memory.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$OUT/display")"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

KAKERA_EXIT_AFTER_FRAMES=1 /usr/bin/time -v "$BUILD/kakera" >"$OUT/kakera.log" 2>"$OUT/kakera.time" || true
echo "real game, start-up to the first frame: peak memory $(peak_mb "$OUT/kakera.time") MB (target 200 MB)"

WHOLE_REPLAY=${WHOLE_REPLAY-$(dirname "$0")/../tests/data/replays/route_b.replay}
if [ -n "$WHOLE_REPLAY" ]; then
  command -v xdotool >/dev/null || { echo "measure_memory.sh: needs xdotool" >&2; exit 1; }
  /usr/bin/time -v "$BUILD/kakera" --replay "$WHOLE_REPLAY" >"$OUT/whole-game.log" 2>"$OUT/whole-game.time" &
  GAME_PID=$!
  win=""
  for _ in $(seq 1 300); do  # the window, by its caption (xdotool's --name misses UTF-8)
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null || true); do
      [ "$(xdotool getwindowname "$w" 2>/dev/null || true)" = "ソラノカケラ" ] && win=$w
    done
    [ -n "$win" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  # F held from the title to the ending: the whole game at four times the speed.
  [ -n "$win" ] && xdotool keydown --window "$win" f
  status=0
  wait "$GAME_PID" || status=$?
  GAME_PID=""
  ended=$(grep -m1 -o 'the replay ended as recorded' "$OUT/whole-game.time" "$OUT/whole-game.log" 2>/dev/null | head -1 |
    sed 's/.*://')
  secs=$(awk -F': ' '/Elapsed \(wall clock\)/{ print $2 }' "$OUT/whole-game.time")
  echo "real game in a window, a whole game ($(basename "$WHOLE_REPLAY") played to its end with F held, $secs):" \
    "peak memory $(peak_mb "$OUT/whole-game.time") MB (target 120 MB; status $status, ${ended:-the replay did not end as recorded})"
fi

if [ "${WHOLE_WINDOW_GAME:-0}" = 1 ] && [ -x "$BUILD/kakera-autoplay" ]; then
  /usr/bin/time -v "$BUILD/kakera-autoplay" --seed "$SEED" --route "$ROUTE" >"$OUT/autoplay.log" 2>"$OUT/autoplay.time" || true
  echo "real game in a window, a whole game by the autoplayer: peak memory $(peak_mb "$OUT/autoplay.time") MB" \
    "($(grep -m1 -E 'ending|game over' "$OUT/autoplay.time" || echo 'no end reached'))"
fi

replay=$(ls "$OUT"/replay* 2>/dev/null | head -1)
[ -n "$replay" ] || { echo "measure_memory.sh: no replay was recorded" >&2; exit 1; }
fps=()
for i in $(seq 1 "$RUNS"); do
  "$BUILD/kakera-sim" --input replay "$replay" --timedemo >"$OUT/timedemo-$i.log" 2>&1 || true
  # A replay plays the same game only on the same stage files: say when it did not.
  grep -q '^replay: MISMATCH' "$OUT/timedemo-$i.log" && echo "timedemo run $i: the replay did not end as recorded"
  f=$(awk '/^timedemo:/{ for (i = 1; i <= NF; i++) if ($i == "frames" && $(i + 1) == "per") print $(i - 1) }' \
    "$OUT/timedemo-$i.log")
  [ -n "$f" ] && fps+=("$f")
  echo "timedemo run $i: $(grep '^timedemo:' "$OUT/timedemo-$i.log" || echo 'no figure, see the log')"
done
[ ${#fps[@]} -gt 0 ] && echo "timedemo: median $(median "${fps[@]}") frames per second over ${#fps[@]} runs"
echo "machine load after: $(cut -d' ' -f1-3 /proc/loadavg)"
