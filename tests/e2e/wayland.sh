#!/usr/bin/env bash
# End to end: the built game on a Wayland desktop, through SDL's Wayland driver, in a
# compositor of its own (weston, headless, drawing with pixman: no GPU needed). The game
# must open its window there, draw and present frames, and end cleanly. Weston's
# headless output cannot be looked at from here, so the check is the game's own report
# of its first presented frame and its status once it is closed after a number of frames.
# Skipped (status 77) where weston is not installed, and with SDL older than 2.28.
#
# Usage: tests/e2e/wayland.sh path/to/kakera
set -euo pipefail

GAME=$(readlink -f "${1:?usage: wayland.sh path/to/kakera}")
command -v weston >/dev/null || { echo "wayland.sh: weston is not installed: skipped"; exit 77; }
# SDL 2.26 (Debian 12) crashes inside SDL_Init against weston 10's headless backend, in
# its own Wayland code; later SDL releases and sdl2-compat start there.
sdl=$(pkg-config --modversion sdl2 2>/dev/null || echo 0)
if [ "$(printf '%s\n2.28\n' "$sdl" | sort -V | head -n 1)" != 2.28 ]; then
  echo "wayland.sh: SDL $sdl's Wayland driver does not start on a headless compositor: skipped"
  exit 77
fi
E2E_NAME=wayland.sh
# shellcheck source=lib/x11.sh
source "$(dirname "$0")/lib/x11.sh"

export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY
# Weston 10 (Debian 12) names its backend by file and has --use-pixman; later releases
# take --backend=headless and --renderer=pixman.
help=$(weston --help 2>&1 || true)
backend=(--backend=headless --renderer=pixman)
grep -q "headless-backend.so" <<<"$help" && backend=(--backend=headless-backend.so --use-pixman)
weston "${backend[@]}" --width=1280 --height=720 --socket=wayland-kakera --idle-time=0 >"$WORK/weston.log" 2>&1 &
XVFB_PID=$!  # stopped at the end like a display server
for _ in $(seq 1 300); do
  [ -S "$XDG_RUNTIME_DIR/wayland-kakera" ] && break
  kill -0 "$XVFB_PID" 2>/dev/null || fail "weston did not start"
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/wayland-kakera" ] || fail "weston made no socket"

FRAMES=120
STATUS=0
WAYLAND_DISPLAY=wayland-kakera SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy KAKERA_REPORT_FIRST_FRAME=1 \
  KAKERA_EXIT_AFTER_FRAMES=$FRAMES timeout -k 5 120 "$GAME" >"$WORK/game.log" 2>&1 || STATUS=$?
# Ended after its frames as a window closed by the desktop ends: status 255.
[ "$STATUS" = 255 ] || fail "the game on Wayland ended with status $STATUS, not 255 (closed after $FRAMES frames)"
grep -q "kakera-first-frame" "$WORK/game.log" || fail "the game presented no frame on Wayland"
if grep -E "^kakera: " "$WORK/game.log" | grep -v "using the software renderer" | grep -q .; then
  fail "the game reported a problem on Wayland"
fi
echo "wayland.sh: $FRAMES frames in a Wayland window (weston $(weston --version 2>/dev/null | awk '{print $2}'), headless), closed with status 255"
