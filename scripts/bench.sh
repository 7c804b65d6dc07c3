#!/usr/bin/env bash
# Runs the SDL frame benchmark twice: the software renderer off-screen, and the
# accelerated renderer in a real window under Xvfb. Prints, for each, the median
# frame of the kit and of the plain SDL2 routine measured side by side, and their
# ratio (kit frame at most 1.2 x the plain one; in the window at most 10 ms).
#
# Usage: scripts/bench.sh BUILD_DIR [seconds per benchmark, default 5]
set -euo pipefail

BUILD=$(readlink -f "${1:?usage: scripts/bench.sh BUILD_DIR [seconds]}")
SECONDS_EACH=${2:-5}
BENCH="$BUILD/bench_sdl_frame"
OUT="$BUILD/bench-results"
[ -x "$BENCH" ] || { echo "bench.sh: $BENCH not built (cmake --build $BUILD --target bench_sdl_frame)" >&2; exit 1; }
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
runs = {b["name"].split("/")[0]: b for b in json.load(open(path))["benchmarks"]}
pair = runs.get("BM_KitVsPlain")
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
copy = runs.get("BM_FrameCopy")
if copy and "copy_ms" in copy:
    print(f"    the frame picture's copy: present {copy['present_with_copy_ms']:.2f} ms with it, "
          f"{copy['present_without_ms']:.2f} ms without, {copy['copy_ms']:.2f} ms per frame (medians, interleaved; "
          f"CPU time {copy['copy_cpu_ms']:.2f} ms)")
for name in ("BM_KitFrame", "BM_PlainFrame"):
    if name in runs and "real_time" in runs[name]:
        print(f"    {name} alone: {runs[name]['real_time']:.2f} ms per frame (mean)")
PY
}

run() {  # $1 label, $2 file stem, then environment assignments
  local label=$1 stem=$2
  shift 2
  env "$@" SDL_AUDIODRIVER=dummy KAKERA_BENCH_SCREENSHOTS="$OUT" "$BENCH" \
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
run "software renderer, off-screen" software KAKERA_RENDERER=offscreen SDL_VIDEODRIVER=dummy

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$OUT/display" 2>"$OUT/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 1 300); do
  [ -s "$OUT/display" ] && break
  sleep 0.1
done
[ -s "$OUT/display" ] || { echo "bench.sh: Xvfb did not start" >&2; exit 1; }
run "accelerated renderer, window under Xvfb" window -u KAKERA_RENDERER \
  DISPLAY=":$(tr -d '[:space:]' <"$OUT/display")"
echo "details and screenshots: $OUT"
