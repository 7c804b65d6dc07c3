#!/usr/bin/env bash
# Frame pacing in a real window under Xvfb while the autoplayer plays a boss fight.
# kakera-autoplay plays the game from the title with the accelerated renderer and
# logs the clock after every presented frame; the first FRAMES frames of boss
# fights are measured: every group of 60 frames (as the frame pacer groups them)
# must span 1000 ms +- 2 ms, and no frame may last longer than 20 ms.
# Two clocks are read: the game's own millisecond clock (what the pacer aims with)
# and an independent steady clock in microseconds.
#
# Usage: scripts/measure_pacing.sh BUILD_DIR [frames, default 600] [seed, default 4] [route B|C, default B]
#   BOSS_STAGE=15 or 25 goes straight to that boss once the first stage begins
#   (kakera-autoplay --jump-to-boss) instead of playing the stages before it;
#   BOSS_STAGE=25 WHOLE_GAME=1 plays the whole game to the final boss (about five minutes).
set -euo pipefail

BUILD=$(readlink -f "${1:?usage: scripts/measure_pacing.sh BUILD_DIR [frames] [seed] [route]}")
FRAMES=${2:-600}
SEED=${3:-4}
ROUTE=${4:-B}
TOOL="$BUILD/kakera-autoplay"
OUT="$BUILD/pacing-results"
[ -x "$TOOL" ] || { echo "measure_pacing.sh: $TOOL not built (cmake --build $BUILD --target kakera-autoplay)" >&2; exit 1; }
mkdir -p "$OUT"
rm -f "$OUT/display"

XVFB_PID=""
cleanup() {
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then kill "$XVFB_PID" 2>/dev/null || true; fi
  wait 2>/dev/null || true
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$OUT/display" 2>"$OUT/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 1 300); do
  [ -s "$OUT/display" ] && break
  sleep 0.1
done
[ -s "$OUT/display" ] || { echo "measure_pacing.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '[:space:]' <"$OUT/display")"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

echo "machine load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
BOSS_STAGE=${BOSS_STAGE:-}
limit=(--boss-frames "$((FRAMES + 1))")  # the set-up frame and FRAMES frames of the fight
if [ -n "$BOSS_STAGE" ]; then
  if [ "${WHOLE_GAME:-0}" = 1 ]; then limit=(); else limit+=(--jump-to-boss "$BOSS_STAGE"); fi
fi
"$TOOL" --seed "$SEED" --route "$ROUTE" "${limit[@]}" --pacing-log "$OUT/pacing.log" >"$OUT/autoplay.log" 2>&1
echo "machine load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$OUT/pacing.log" "$FRAMES" "$BOSS_STAGE" <<'PY'
import statistics, sys
path, want, only = sys.argv[1], int(sys.argv[2]), sys.argv[3]
BOSS = 8
rows = []
for line in open(path):
    if line.startswith("#"):
        continue
    if len(line.split()) != 6:
        continue
    clock, us, index, state, stage, cpu = (int(v) for v in line.split())
    if not only or stage == int(only) or state != BOSS:
        rows.append((clock, us, index, state, stage, cpu))
# The first row logged in the boss state is the frame that set the fight up (it
# reads the boss file); it is reported apart. The measured stretch is the frames
# after it, each timed from the frame before.
first = next((i for i, r in enumerate(rows) if r[3] == BOSS), None)
if first is None:
    print("no boss fight was reached; see autoplay.log")
    sys.exit(1)
print(f"frame that set the fight up: {(rows[first][1] - rows[first - 1][1]) / 1000:.1f} ms")
first += 1
boss = [i for i in range(first, len(rows)) if rows[i][3] == BOSS][:want]
if len(boss) < want:
    print(f"only {len(boss)} boss frames were logged")
stretch = [max(boss[0] - 1, 0)] + boss
stages = sorted({rows[i][4] for i in boss})
ms = [rows[b][0] - rows[a][0] for a, b in zip(stretch, stretch[1:]) if b == a + 1]
us = [(rows[b][1] - rows[a][1]) / 1000 for a, b in zip(stretch, stretch[1:]) if b == a + 1]
# Groups: from the first frame of a pacer group to the first frame of the next.
starts = [i for i in boss if rows[i][2] == 0]
groups_ms, groups_us = [], []
for a, b in zip(starts, starts[1:]):
    if b - a == 60:
        groups_ms.append(rows[b][0] - rows[a][0])
        groups_us.append((rows[b][1] - rows[a][1]) / 1000)
# Any 60 consecutive frames, wherever they start.
sliding = [(rows[i + 60][1] - rows[i][1]) / 1000 for i in boss if i + 60 <= boss[-1]]
print(f"boss frames measured: {len(boss)} (stage {', '.join(map(str, stages))})")
print(f"frame time, game clock: median {statistics.median(ms):.1f} ms, max {max(ms)} ms (target: none above 20 ms)")
print(f"frame time, steady clock: median {statistics.median(us):.2f} ms, max {max(us):.2f} ms")
if groups_ms:
    print(f"groups of 60 frames: {len(groups_ms)}; game clock {min(groups_ms)}..{max(groups_ms)} ms, "
          f"max error {max(abs(g - 1000) for g in groups_ms)} ms (target 2 ms)")
    print(f"    steady clock {min(groups_us):.2f}..{max(groups_us):.2f} ms, "
          f"max error {max(abs(g - 1000) for g in groups_us):.2f} ms")
if sliding:
    print(f"any 60 consecutive frames (steady clock): {min(sliding):.2f}..{max(sliding):.2f} ms")
cpu = [rows[i][5] / 1000 for i in boss]
print(f"CPU time of a frame (all threads, sleeping aside): median {statistics.median(cpu):.2f} ms, "
      f"90th percentile {sorted(cpu)[len(cpu) * 9 // 10]:.2f} ms, max {max(cpu):.2f} ms")
late = [t for t in us if t > 20]
print(f"frames above 20 ms: {len(late)}")
ok = max(ms) <= 20 and groups_ms and max(abs(g - 1000) for g in groups_ms) <= 2
print("pacing target met" if ok else "pacing target MISSED")
PY
