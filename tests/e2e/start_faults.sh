#!/usr/bin/env bash
# End to end: the built game on a machine that lets it down.
#  1. No display (DISPLAY and WAYLAND_DISPLAY unset, as in a terminal outside any
#     desktop session): the game ends within seconds, with status 255 and one line
#     saying why, instead of playing into a window nobody sees.
#  2. A display, but no OpenGL library to load and no audio device: the game opens its
#     window with the software renderer and plays silently, saying each once on
#     stderr, and Esc still ends it with status 0.
#
# Usage: tests/e2e/start_faults.sh path/to/kakera
# Logs and the screenshot are kept beside the binary in e2e-start-faults/.
set -euo pipefail

GAME=$(readlink -f "${1:?usage: start_faults.sh path/to/kakera}")
OUT="$(dirname "$GAME")/e2e-start-faults"
NO_DISPLAY_SECONDS=10  # "at once", with room for a busy machine
WAIT_SECONDS=60
NO_DISPLAY_LINE="kakera: no display to open a window on; start the game from a desktop session, or set DISPLAY"

mkdir -p "$OUT"
rm -rf "${OUT:?}"/*
mkdir -m 700 "$OUT/runtime"  # an empty runtime folder: no Wayland compositor to find
E2E_NAME=start_faults.sh
LOG_DIR=$OUT
# shellcheck source=lib/x11.sh
source "$(dirname "$0")/lib/x11.sh"

# lines_with FILE TEXT: how many lines of FILE contain TEXT.
lines_with() { grep -cF -- "$2" "$1" || true; }

# --- 1: no display ------------------------------------------------------------------
began=$(date +%s%N)
STATUS=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u KAKERA_RENDERER XDG_RUNTIME_DIR="$OUT/runtime" \
  timeout -k 2 "$NO_DISPLAY_SECONDS" "$GAME" >"$OUT/no-display.log" 2>&1 || STATUS=$?
elapsed_ms=$((($(date +%s%N) - began) / 1000000))
[ "$STATUS" != 124 ] && [ "$STATUS" != 137 ] || fail "without a display the game still ran after ${NO_DISPLAY_SECONDS}s"
[ "$STATUS" = 255 ] || fail "without a display the game ended with status $STATUS, not 255"
[ "$(grep -cxF -- "$NO_DISPLAY_LINE" "$OUT/no-display.log" || true)" = 1 ] ||
  fail "without a display the game did not say once: $NO_DISPLAY_LINE"
echo "start_faults.sh: no display: status 255 after ${elapsed_ms} ms: $NO_DISPLAY_LINE"

# --- 2: a window without OpenGL and without sound ------------------------------------
start_xvfb 1920x1080x24 -br || fail "no X display"

# KAKERA_RENDERER=accelerated: as on a machine with a graphics device, where the game
# asks for OpenGL first (without one it takes the software renderer at once, silently).
KAKERA_RENDERER=accelerated SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1 SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so.1 \
  SDL_AUDIODRIVER=no-such-driver "$GAME" >"$OUT/fallback.log" 2>&1 &
GAME_PID=$!

# The game's window (the only one on this display), once it shows a picture.
WIN=""
for _ in $(seq 1 $((WAIT_SECONDS * 2))); do
  kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended before it showed a picture"
  WIN=$(xdotool search --onlyvisible --name . 2>/dev/null | head -n 1 || true)
  if [ -n "$WIN" ] && import -window root "$OUT/fallback.png" 2>/dev/null; then
    spread=$(spread_of "$OUT/fallback.png")
    awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' && break
  fi
  WIN=""
  sleep 0.5
done
[ -n "$WIN" ] || fail "no picture in a window within ${WAIT_SECONDS}s (screenshot $OUT/fallback.png)"

press "$WIN" Escape
for _ in $(seq 1 $((WAIT_SECONDS * 10))); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$GAME_PID" 2>/dev/null && fail "Esc did not end the game"
STATUS=0
wait "$GAME_PID" || STATUS=$?
GAME_PID=""
[ "$STATUS" = 0 ] || fail "Esc ended the game with status $STATUS, not 0"

LOG="$OUT/fallback.log"
[ "$(lines_with "$LOG" "kakera: no accelerated renderer (")" = 1 ] || fail "no single line about the software renderer"
[ "$(lines_with "$LOG" "; using the software renderer")" = 1 ] || fail "no single line about the software renderer"
[ "$(lines_with "$LOG" "Sound off: no audio device (")" = 1 ] || fail "no single line about the missing audio device"
[ "$(lines_with "$LOG" "Sound")" = 1 ] || fail "more than one line about sound"
echo "start_faults.sh: no OpenGL, no audio: window drawn by the software renderer, silent, Esc status 0:"
grep -F -e "renderer" -e "Sound" "$LOG" | sed 's/^/  /'
