# Helpers for the end-to-end scripts that drive the game in an X display of their
# own. Sourced after setting E2E_NAME; gives a scratch folder WORK, removed on exit
# with the game (GAME_PID) and Xvfb (XVFB_PID) stopped, and fail, which prints the
# scripts' logs (LOG_DIR/*.log, LOG_DIR being WORK unless the script sets it).
# KEEP_WORK=1 keeps the scratch folder for a look afterwards.
# The picture helpers work with ImageMagick 6 (convert, compare) and 7 (magick).
TITLE="ソラノカケラ"
WORK=$(mktemp -d)
LOG_DIR=${LOG_DIR:-$WORK}
XVFB_PID=""
GAME_PID=""
cleanup() {
  release_held_keys
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then kill "$GAME_PID" 2>/dev/null || true; fi
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then kill "$XVFB_PID" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$WORK"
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
# xdotool's --name does not match the UTF-8 caption: compare every window's name. The
# caller is a subshell ($(...)): on failure, fail_game in the script says how the game ended.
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

# Fails with $1, adding how the game (GAME_PID) ended when it has: its status says
# whether it quit (0), was refused (2), lost a recording (3), failed (255) or was killed.
fail_game() {
  if [ -n "$GAME_PID" ] && ! kill -0 "$GAME_PID" 2>/dev/null; then
    local status=0
    wait "$GAME_PID" || status=$?
    GAME_PID=""
    fail "$1 (the game ended with status $status)"
  fi
  fail "$1"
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

# --- keys --------------------------------------------------------------------------------
# Every key a script presses goes through key_down and key_up (or press). A key sent to
# the focused window goes through the X server's test extension and stays held there
# until it is released the same way: a key-up addressed to a window that is already
# gone (the key-down ended the game) never arrives, and the next game on the display
# would find the key held. So key_up also releases the keys in the server itself, with
# no window named; the server ignores the release of a key that is not down.
HELD_KEYS=()

# Holds keys ($2...) on window $1.
key_down() {
  local w=$1
  shift
  HELD_KEYS+=("$@")
  xdotool keydown --window "$w" "$@"
}

# Releases keys ($2...) on window $1, whether or not the window still exists.
key_up() {
  local w=$1 k kept=() held
  shift
  xdotool keyup --window "$w" "$@" 2>/dev/null || true  # the window may be gone
  xdotool keyup "$@" 2>/dev/null || true
  for held in "${HELD_KEYS[@]}"; do
    for k in "$@"; do [ "$held" = "$k" ] && continue 2; done
    kept+=("$held")
  done
  HELD_KEYS=("${kept[@]}")
}

# Releases every key still held by key_down (at the end of the script, and before a new
# game is started on a display a script keeps).
release_held_keys() {
  if [ ${#HELD_KEYS[@]} -gt 0 ] && [ -n "${DISPLAY:-}" ]; then
    xdotool keyup "${HELD_KEYS[@]}" 2>/dev/null || true
  fi
  HELD_KEYS=()
}

# Holds a key ($2) on the game's window ($1) for a moment ($3 seconds, 0.3 by default),
# as a player's press.
press() {
  key_down "$1" "$2"
  sleep "${3:-0.3}"
  key_up "$1" "$2"
}

# --- what the window shows ---------------------------------------------------------------
# Screenshot of window $1's area into $2; sets X Y WIDTH HEIGHT.
window_shot() {
  X=0 Y=0 WIDTH=1 HEIGHT=1  # a window that has gone shows nothing
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null)"
  import -window root "$WORK/root-shot.png" 2>/dev/null || true
  im "$WORK/root-shot.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2" 2>/dev/null || true
}

# Logical point (x, y) of the 1280 x 720 frame in a window picture of w x h as "X Y".
frame_point() {
  awk -v w="$1" -v h="$2" -v x="$3" -v y="$4" 'BEGIN {
    s = w / 1280; if (h / 720 < s) s = h / 720
    printf "%d %d\n", int((w - 1280 * s) / 2 + x * s), int((h - 720 * s) / 2 + y * s) }'
}

# Whether the window picture $1 (w x h) shows a stage: the orange left panel at (100, 650).
shows_stage() {
  local pic=$1 w=$2 h=$3 px py
  read -r px py < <(frame_point "$w" "$h" 100 650)
  awk -v r="$(mean_of "$pic" "4x4+${px}+${py}" red)" -v b="$(mean_of "$pic" "4x4+${px}+${py}" blue)" \
    'BEGIN { exit !(r > 0.9 && b < 0.2) }'
}

# Whether the window picture $1 (w x h) shows the pause menu: the translucent white
# band at y 340..380 lights the orange left panel, the box at (360..920, 420..580)
# is light grey.
shows_pause() {
  local pic=$1 w=$2 h=$3 bx by cx cy
  read -r bx by < <(frame_point "$w" "$h" 200 352)
  read -r cx cy < <(frame_point "$w" "$h" 640 440)
  awk -v g="$(mean_of "$pic" "4x4+${bx}+${by}" green)" -v b="$(mean_of "$pic" "4x4+${cx}+${cy}" blue)" \
    'BEGIN { exit !(g > 0.75 && b > 0.6) }'
}

# Presses Space on the title of window $1 until a stage shows (the title takes Space
# only after its first moments, which a busy machine makes longer), within $2 seconds
# (60 by default). Fails when the game ends or no stage comes.
start_stage() {
  local w=$1 seconds=${2:-60} start=$SECONDS
  while [ $((SECONDS - start)) -lt "$seconds" ]; do
    [ -z "$GAME_PID" ] || kill -0 "$GAME_PID" 2>/dev/null || fail_game "the game ended on the title"
    press "$w" space 0.2
    window_shot "$w" "$WORK/starting.png"
    shows_stage "$WORK/starting.png" "$WIDTH" "$HEIGHT" && return 0
    sleep 0.5
  done
  fail_game "no stage within ${seconds}s of pressing Space on the title (last screenshot $WORK/starting.png)"
}
