# Helpers for the end-to-end scripts that drive the game in an X display of their
# own. Sourced after setting E2E_NAME; gives a scratch folder WORK, removed on exit
# with the game (GAME_PID) and Xvfb (XVFB_PID) stopped, and fail, which prints the
# scripts' logs (LOG_DIR/*.log, LOG_DIR being WORK unless the script sets it).
# The picture helpers work with ImageMagick 6 (convert, compare) and 7 (magick).
TITLE="ソラノカケラ"
WORK=$(mktemp -d)
LOG_DIR=${LOG_DIR:-$WORK}
XVFB_PID=""
GAME_PID=""
cleanup() {
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then kill "$GAME_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then kill "$XVFB_PID" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "$E2E_NAME: FAIL: $*" >&2
  for f in "$LOG_DIR"/*.log; do [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done
  exit 1
}

# Starts Xvfb on a free display (it picks the number itself) and exports DISPLAY.
# $1: the screen (default 1280x720x24); further arguments go to Xvfb.
start_xvfb() {
  local screen=${1:-1280x720x24}
  [ $# -gt 0 ] && shift
  Xvfb -displayfd 5 -screen 0 "$screen" -nolisten tcp "$@" 5>"$WORK/display" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 1 600); do
    [ -s "$WORK/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$WORK/display" ] || { echo "Xvfb did not start: $(cat "$WORK/xvfb.log")" >&2; return 1; }
  export DISPLAY=":$(tr -d '[:space:]' <"$WORK/display")"
}

if command -v magick >/dev/null 2>&1; then
  im() { magick "$@"; }
  im_compare() { magick compare "$@"; }
else
  im() { convert "$@"; }
  im_compare() { compare "$@"; }
fi

# Mean of one channel of a region of a picture, 0..1: $1 picture, $2 geometry WxH+X+Y,
# $3 the channel (red, green, blue or r, g, b).
mean_of() { im "$1" -crop "$2" +repage -format "%[fx:mean.${3:0:1}]" info: 2>/dev/null || echo 0; }

# Largest channel value less the smallest over a picture (or a region, $2), 0..1.
spread_of() {
  if [ -n "${2:-}" ]; then
    im "$1" -crop "$2" +repage -format '%[fx:maxima-minima]' info: 2>/dev/null || echo 0
  else
    im "$1" -format '%[fx:maxima-minima]' info: 2>/dev/null || echo 0
  fi
}

# How many pixels differ between two pictures, as a whole number (-1: not comparable).
# ImageMagick 6 prints an integer, 7 may print a decimal or an exponent.
pixels_differing() {
  local out
  out=$(im_compare -metric AE "$1" "$2" null: 2>&1 || true)
  out=${out%%[ (]*}
  printf '%.0f\n' "$out" 2>/dev/null || echo -1
}

# Keeps one client connected until the script ends. Xvfb starts afresh when its last
# client leaves, and a game started in that moment finds no display: a script that ends
# one game and starts the next holds the server with this. (Not -noreset: a key whose
# release never arrived, the window being gone, would then stay held for the next game.)
hold_display() {
  xprop -root -spy >/dev/null 2>&1 &
}

# Prints the id of the game's window once it is mapped (the game's pid in $1), or fails.
# xdotool's --name does not match the UTF-8 caption: compare every window's name.
find_game_window() {
  local pid=$1 w
  for _ in $(seq 1 600); do
    kill -0 "$pid" 2>/dev/null || { echo "the game ended before its window appeared" >&2; return 1; }
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null || true); do
      if [ "$(xdotool getwindowname "$w" 2>/dev/null || true)" = "$TITLE" ]; then
        echo "$w"
        return 0
      fi
    done
    sleep 0.1
  done
  echo "no window titled $TITLE appeared" >&2
  return 1
}

# Waits up to $2 seconds for process $1 to end; its status goes to STATUS.
wait_for_exit() {
  local pid=$1 seconds=$2
  for _ in $(seq 1 $((seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then echo "the game is still running ${seconds}s later" >&2; return 1; fi
  STATUS=0
  wait "$pid" || STATUS=$?
}

# Holds a key on the game's window for a moment, as a player's press.
press() {
  xdotool keydown --window "$1" "$2"
  sleep "${3:-0.3}"
  xdotool keyup --window "$1" "$2" 2>/dev/null || true  # the window may be gone
}
