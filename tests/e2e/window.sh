#!/usr/bin/env bash
# End to end: the built game in a real X window (Xvfb). It must open a 1280 x 720
# window titled "ソラノカケラ" that shows a picture; Esc ends it with status 0, and
# closing the window (the close request a window manager sends) ends it with 255.
#
# Usage: tests/e2e/window.sh path/to/kakera
# Screenshots are kept beside the binary in e2e-window/.
set -euo pipefail

GAME=$(readlink -f "${1:?usage: window.sh path/to/kakera}")
OUT="$(dirname "$GAME")/e2e-window"
WAIT_SECONDS=60  # generous: the CI machine may be busy

mkdir -p "$OUT"
rm -f "$OUT"/*.png "$OUT"/*.log "$OUT"/display
E2E_NAME=window.sh
LOG_DIR=$OUT
# shellcheck source=lib/x11.sh
source "$(dirname "$0")/lib/x11.sh"

start_xvfb 1920x1080x24 || fail "no X display"
hold_display  # one game ends and the next starts below
# No sound card on a test machine: SDL's dummy audio keeps the game's sound path running.
export SDL_AUDIODRIVER=dummy

# Sends the close request of a window manager (WM_DELETE_WINDOW) to a window.
# There is no window manager in Xvfb and xdotool's windowclose destroys the
# window instead, so the message is sent straight through libX11.
close_window() {
  python3 - "$1" <<'PY'
import ctypes, ctypes.util, sys
x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(ClientMessage)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
if not d:
    sys.exit("cannot open the display")
e = ClientMessage()
e.type = 33  # ClientMessage
e.window = int(sys.argv[1])
e.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.format = 32
e.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
e.data[1] = 0  # CurrentTime
if not x.XSendEvent(d, e.window, 0, 0, ctypes.byref(e)):
    sys.exit("XSendEvent failed")
x.XFlush(d)
x.XCloseDisplay(d)
PY
}

# Waits until the window shows something other than a single colour, keeping the screenshot.
wait_for_picture() {
  local w=$1 shot=$2
  local x y
  eval "$(xdotool getwindowgeometry --shell "$w")"
  x=$X y=$Y
  for _ in $(seq 1 $((WAIT_SECONDS * 2))); do
    import -window root "$shot" 2>/dev/null || true
    if [ -s "$shot" ]; then
      local spread
      spread=$(spread_of "$shot" "1280x720+${x}+${y}")
      if awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }'; then return 0; fi
    fi
    sleep 0.5
  done
  fail "the window shows no picture (screenshot $shot)"
}

# Waits for the game to end and puts its exit status in STATUS.
wait_for_exit() {
  for _ in $(seq 1 $((WAIT_SECONDS * 10))); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$GAME_PID" 2>/dev/null; then fail "the game is still running ${WAIT_SECONDS}s later"; fi
  STATUS=0
  wait "$GAME_PID" || STATUS=$?
  GAME_PID=""
}

start_game() {
  release_held_keys
  "$GAME" >"$OUT/game.log" 2>&1 &
  GAME_PID=$!
}

# --- run 1: window, title, size, picture, then Esc ends it with status 0 ------------
start_game
WIN=$(find_game_window "$GAME_PID") || fail_game "no window titled $TITLE"
eval "$(xdotool getwindowgeometry --shell "$WIN")"
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 720 ] || fail "the window is ${WIDTH}x${HEIGHT}, not 1280x720"
wait_for_picture "$WIN" "$OUT/window.png"
press "$WIN" Escape  # held for a few frames, as a player's key press would be
wait_for_exit
[ "$STATUS" = 0 ] || fail "Esc ended the game with status $STATUS, not 0"
echo "window.sh: Esc: window ${WIDTH}x${HEIGHT} titled $TITLE, screenshot $OUT/window.png, exit status 0"

# --- run 2: closing the window ends the game with status 255 ---------------------------
start_game
WIN=$(find_game_window "$GAME_PID") || fail_game "no window titled $TITLE"
wait_for_picture "$WIN" "$OUT/before-close.png"
close_window "$WIN" || fail "could not send the close request"
wait_for_exit
[ "$STATUS" = 255 ] || fail "closing the window ended the game with status $STATUS, not 255"
echo "window.sh: close: exit status 255"
