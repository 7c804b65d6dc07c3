#!/usr/bin/env bash
# Runs the SDL frame benchmarks with the software renderer off-screen and with the
# accelerated renderer in a real window under Xvfb:
#   bench_sdl_frame: a busy synthetic frame through the kit against its plain SDL2
#     routine (targets: kit at most 0.9 x plain, both renderers);
#   bench_sdl_boss_frame /0: the crowded final-boss frame of the game against the
#     replay of its SDL calls drawn call by call (targets: at most 12 ms in the
#     window on an idle machine, kit at most 0.9 x the replay).
# Prints, for each, the medians of both sides measured interleaved in one process,
# their ratio, and the machine's load before each run.
#
# Usage: scripts/bench.sh BUILD_DIR [seconds per benchmark, default 5]
set -euo pipefail

BUILD=$(readlink -f "${1:?usage: scripts/bench.sh BUILD_DIR [seconds]}")
SECONDS_EACH=${2:-5}
BENCH="$BUILD/bench_sdl_frame"
BOSS="$BUILD/bench_sdl_boss_frame"
OUT="$BUILD/bench-results"
[ -x "$BENCH" ] || { echo "bench.sh: $BENCH not built (cmake --build $BUILD --target bench_sdl_frame)" >&2; exit 1; }
[ -x "$BOSS" ] || { echo "bench.sh: $BOSS not built (cmake --build $BUILD --target bench_sdl_boss_frame)" >&2; exit 1; }
mkdir -p "$OUT"

XVFB_PID=""
cleanup() {
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then kill "$XVFB_PID" 2>/dev/null || true; fi
  wait 2>/dev/null || true
}
trap cleanup EXIT

summarise() {  # $1 label, $2 JSON file
  python3 - "$1" "$2" <<'PY'
import json, sys
label, path = sys.argv[1], sys.argv[2]
runs = {b["name"]: b for b in json.load(open(path))["benchmarks"]}
pair = runs.get("BM_KitVsPlain") or runs.get("BM_BossFrameVsPlain/0")
if not pair or "kit_ms" not in pair:
    print(f"{label}: no result ({pair.get('error_message', 'benchmark did not run') if pair else 'benchmark did not run'})")
    sys.exit(0)
kit, plain, ratio = pair["kit_ms"], pair["plain_ms"], pair["ratio"]
frames = int(pair["iterations"])
print(f"{label}: median frame kit {kit:.2f} ms, plain SDL2 {plain:.2f} ms, ratio {ratio:.3f} "
      f"({frames} frames each, interleaved)")
if "kit_cpu_ms" in pair:
    print(f"    CPU time per frame (all threads): kit {pair['kit_cpu_ms']:.2f} ms, "
          f"plain SDL2 {pair['plain_cpu_ms']:.2f} ms, ratio {pair['cpu_ratio']:.3f}")
again = runs.get("BM_ShowAgain")
if again and "show_again_ms" in again:
    print(f"    a present with nothing new drawn (the pause loop): "
          f"{again['show_again_ms']:.2f} ms, against {again['bare_present_ms']:.2f} ms for a clear and present "
          f"(medians, interleaved; CPU time {again['show_again_cpu_ms']:.2f} / {again['bare_present_cpu_ms']:.2f} ms)")
if "drawing_cpu_ratio" in pair:
    print(f"    CPU time of an empty frame (clear, present): kit {pair['kit_empty_cpu_ms']:.2f} ms, "
          f"plain SDL2 {pair['plain_empty_cpu_ms']:.2f} ms; drawing alone (each frame less its empty frame): "
          f"ratio {pair['drawing_cpu_ratio']:.3f}")
if "logic_kit_ms" in pair:
    print(f"    the game's logic and the kit's own work: {pair['logic_kit_ms']:.2f} ms; "
          f"SDL calls of the plain replay: {int(pair['sdl_calls'])}")
for name in ("BM_KitFrame", "BM_PlainFrame"):
    if name in runs and "real_time" in runs[name]:
        print(f"    {name} alone: {runs[name]['real_time']:.2f} ms per frame (mean)")
PY
}

run() {  # $1 label, $2 file stem, $3 benchmark, $4 filter, then environment assignments
  local label=$1 stem=$2 bench=$3 filter=$4
  shift 4
  echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
  env "$@" SDL_AUDIODRIVER=dummy KAKERA_BENCH_SCREENSHOTS="$OUT" "$bench" --benchmark_filter="$filter" \
    --benchmark_min_time="$SECONDS_EACH" \
    --benchmark_out="$OUT/$stem.json" --benchmark_out_format=json >"$OUT/$stem.txt" 2>&1 || true
  [ -f "$OUT/bench-kit.png" ] && mv "$OUT/bench-kit.png" "$OUT/$stem.png"
  if [ -s "$OUT/$stem.json" ]; then
    summarise "$label" "$OUT/$stem.json"
  else
    echo "$label: benchmark failed, see $OUT/$stem.txt"
  fi
}

echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores (wall-clock times grow with it; ratios hold)"
OFFSCREEN=(KAKERA_RENDERER=offscreen SDL_VIDEODRIVER=dummy)
run "busy frame, software renderer, off-screen" software "$BENCH" . "${OFFSCREEN[@]}"
run "crowded boss frame, software renderer, off-screen" boss-software "$BOSS" 'BossFrameVsPlain/0' "${OFFSCREEN[@]}"

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$OUT/display" 2>"$OUT/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 1 300); do
  [ -s "$OUT/display" ] && break
  sleep 0.1
done
[ -s "$OUT/display" ] || { echo "bench.sh: Xvfb did not start" >&2; exit 1; }
WINDOW=(-u KAKERA_RENDERER DISPLAY=":$(tr -d '[:space:]' <"$OUT/display")")
run "busy frame, accelerated renderer, window under Xvfb" window "$BENCH" . "${WINDOW[@]}"
run "crowded boss frame, accelerated renderer, window under Xvfb" boss-window "$BOSS" 'BossFrameVsPlain/0' "${WINDOW[@]}"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "details and screenshots: $OUT"
