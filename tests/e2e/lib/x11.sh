# Helpers for the end-to-end scripts that drive the game in an X display of their
# own. Sourced after setting E2E_NAME; gives a scratch folder WORK, removed on exit
# with the game (GAME_PID) and Xvfb (XVFB_PID) stopped, and fail, which prints the
# scripts' logs (WORK/*.log).
TITLE="ソラノカケラ"
WORK=$(mktemp -d)
XVFB_PID=""
GAME_PID=""
cleanup() {
  [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
  echo "$E2E_NAME: FAIL: $*" >&2
  for f in "$WORK"/*.log; do [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }; done
  exit 1
}

# Starts Xvfb on a free display (it picks the number itself) and exports DISPLAY.
start_xvfb() {
  Xvfb -displayfd 5 -screen 0 1280x720x24 -nolisten tcp 5>"$WORK/display" 2>"$WORK/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 1 300); do [ -s "$WORK/display" ] && break; sleep 0.1; done
  [ -s "$WORK/display" ] || { echo "Xvfb did not start: $(cat "$WORK/xvfb.log")" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$WORK/display")"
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
