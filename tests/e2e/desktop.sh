#!/usr/bin/env bash
# End to end: the built game on a desktop without a window manager (Xvfb).
#  1. Paused, the window resized to 800x600 and to 1920x1080 shows the whole frozen
#     frame scaled to fit with black bars; back at 1280x720 it is pixel for pixel
#     the frame it showed before.
#  2. F11 covers the screen with the whole frame; F11 again gives the window back
#     where it was. Esc in the pause menu ends the game with status 0.
#  3. With an empty fontconfig configuration (no system font at all) the title
#     prompt still shows: the game carries its own face.
#  4. The binary alone in an empty folder exits 1 at once, naming the folder.
#
# Usage: tests/e2e/desktop.sh path/to/kakera
# Screenshots are kept beside the binary in e2e-desktop/.
set -euo pipefail

GAME=$(readlink -f "${1:?usage: desktop.sh path/to/kakera}")
OUT="$(dirname "$GAME")/e2e-desktop"
WAIT_SECONDS=60  # generous: the machine may be busy (a frame can take 200 ms then)

mkdir -p "$OUT"
rm -rf "${OUT:?}"/*
E2E_NAME=desktop.sh
LOG_DIR=$OUT
# shellcheck source=lib/x11.sh
source "$(dirname "$0")/lib/x11.sh"

# --- 4 first: it needs no display -------------------------------------------------------
mkdir -p "$OUT/alone"
cp "$GAME" "$OUT/alone/kakera"
set +e
(cd / && env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$OUT/alone/kakera" >"$OUT/alone/out.log" 2>&1)
STATUS=$?
set -e
[ "$STATUS" = 1 ] || fail "the binary alone ended with status $STATUS, not 1: $(cat "$OUT/alone/out.log")"
grep -qF "$OUT/alone" "$OUT/alone/out.log" || fail "the message does not name the folder: $(cat "$OUT/alone/out.log")"
grep -q "image/, sound/, text/, font/ and icon/" "$OUT/alone/out.log" || fail "the message does not name the data folders"
grep -q "reinstall" "$OUT/alone/out.log" || fail "the message does not say what to do"
echo "desktop.sh: alone: exit status 1, $(head -n1 "$OUT/alone/out.log")"

start_xvfb 1920x1080x24 || fail "no X display"
hold_display  # one game ends and the next starts below
export SDL_AUDIODRIVER=dummy

start_game() {  # extra environment assignments as arguments; started from another folder
  release_held_keys
  (cd / && exec env "$@" "$GAME") >"$OUT/game.log" 2>&1 &
  GAME_PID=$!
}

# Frame picture geometry inside a window of $1 x $2: the frame scaled to fit, centred.
frame_geometry() {
  awk -v w="$1" -v h="$2" 'BEGIN {
    s = w / 1280; if (h / 720 < s) s = h / 720
    fw = int(1280 * s + 0.5); fh = int(720 * s + 0.5)
    printf "%dx%d+%d+%d\n", fw, fh, int((w - fw) / 2), int((h - fh) / 2) }'
}

# Waits until the window shows what $2 (a shows_* test) looks for; keeps the shot in $3.
wait_for() {
  local w=$1 test=$2 shot=$3
  for _ in $(seq 1 $((WAIT_SECONDS * 2))); do
    kill -0 "$GAME_PID" 2>/dev/null || fail_game "the game ended while waiting for $test"
    window_shot "$w" "$shot"
    if "$test" "$shot" "$WIDTH" "$HEIGHT"; then return 0; fi
    sleep 0.5
  done
  fail "$test never held (last screenshot $shot)"
}

# Compares the window picture $1 (w x h) with the reference frame: the frame region
# scaled back to 1280x720 against the reference, both reduced to 160x90 (scaling
# filters differ in detail, not in what is where), and the bars must be black.
# Prints the difference (0..1).
frame_difference() {
  local pic=$1 w=$2 h=$3 geo
  geo=$(frame_geometry "$w" "$h")
  im "$pic" -crop "$geo" +repage -resize '160x90!' "$OUT/cmp-a.png"
  im "$OUT/reference.png" -resize '160x90!' "$OUT/cmp-b.png"
  { im_compare -metric RMSE "$OUT/cmp-a.png" "$OUT/cmp-b.png" null: 2>&1 || true; } | sed -E 's/.*\((.*)\).*/\1/'
}

bars_black() {
  local pic=$1 w=$2 h=$3 fw fh ox oy
  IFS='x+' read -r fw fh ox oy < <(frame_geometry "$w" "$h")
  if [ "$oy" -gt 2 ]; then
    awk -v m="$(im "$pic" -crop "${w}x$((oy - 1))+0+0" +repage -format '%[fx:maxima]' info:)" \
      'BEGIN { exit !(m < 0.05) }' || return 1
    awk -v m="$(im "$pic" -crop "${w}x$((oy - 1))+0+$((oy + fh + 1))" +repage -format '%[fx:maxima]' info:)" \
      'BEGIN { exit !(m < 0.05) }' || return 1
  fi
  if [ "$ox" -gt 2 ]; then
    awk -v m="$(im "$pic" -crop "$((ox - 1))x${h}+0+0" +repage -format '%[fx:maxima]' info:)" \
      'BEGIN { exit !(m < 0.05) }' || return 1
  fi
  return 0
}

# Waits until the window, now w x h, shows the whole reference frame scaled with bars.
expect_whole_frame() {
  local w=$1 label=$2 want_w=$3 want_h=$4 diff=1
  for _ in $(seq 1 $((WAIT_SECONDS * 2))); do
    window_shot "$w" "$OUT/$label.png"
    if [ "$WIDTH" = "$want_w" ] && [ "$HEIGHT" = "$want_h" ]; then
      diff=$(frame_difference "$OUT/$label.png" "$WIDTH" "$HEIGHT")
      if awk -v d="$diff" 'BEGIN { exit !(d < 0.04) }' && bars_black "$OUT/$label.png" "$WIDTH" "$HEIGHT"; then
        echo "desktop.sh: $label: ${WIDTH}x${HEIGHT} at ${X},${Y} shows the whole frame (difference $diff)"
        return 0
      fi
    fi
    sleep 0.5
  done
  fail "$label: the window (${WIDTH}x${HEIGHT}, wanted ${want_w}x${want_h}) does not show the whole frame scaled (difference $diff, screenshot $OUT/$label.png)"
}

# --- 1 and 2: resizes and F11 while paused -------------------------------------------------
start_game
WIN=$(find_game_window "$GAME_PID") || fail_game "no window titled $TITLE"
start_stage "$WIN" "$WAIT_SECONDS"
wait_for "$WIN" shows_stage "$OUT/stage.png"
for _ in $(seq 1 $((WAIT_SECONDS / 2))); do  # Space in the stage until the pause menu shows
  sleep 0.5
  press "$WIN" space 0.2
  sleep 0.5
  window_shot "$WIN" "$OUT/pausing.png"
  if shows_pause "$OUT/pausing.png" "$WIDTH" "$HEIGHT"; then break; fi
done
wait_for "$WIN" shows_pause "$OUT/reference.png"
[ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 720 ] || fail "the window is ${WIDTH}x${HEIGHT} before any resize"
HOME_X=$X HOME_Y=$Y

xdotool windowsize "$WIN" 800 600
expect_whole_frame "$WIN" paused-800x600 800 600
xdotool windowmove "$WIN" 0 0
xdotool windowsize "$WIN" 1920 1080
expect_whole_frame "$WIN" paused-1920x1080 1920 1080
xdotool windowsize "$WIN" 1280 720
xdotool windowmove "$WIN" "$HOME_X" "$HOME_Y"
expect_whole_frame "$WIN" paused-1280x720 1280 720
window_shot "$WIN" "$OUT/back.png"
[ "$(pixels_differing "$OUT/back.png" "$OUT/reference.png")" = 0 ] ||
  fail "back at 1280x720 the picture is not the frame it showed before (see $OUT/back.png)"

press "$WIN" F11 0.2
expect_whole_frame "$WIN" f11-full-screen 1920 1080
[ "$X" = 0 ] && [ "$Y" = 0 ] || fail "full screen window at ${X},${Y}, not 0,0"
press "$WIN" F11 0.2
expect_whole_frame "$WIN" f11-window-again 1280 720
[ "$X" = "$HOME_X" ] && [ "$Y" = "$HOME_Y" ] || fail "F11 twice left the window at ${X},${Y}, not ${HOME_X},${HOME_Y}"

press "$WIN" Escape  # button 9 quits from the pause menu
for _ in $(seq 1 $((WAIT_SECONDS * 10))); do
  kill -0 "$GAME_PID" 2>/dev/null || break
  sleep 0.1
done
STATUS=0
wait "$GAME_PID" || STATUS=$?
GAME_PID=""
[ "$STATUS" = 0 ] || fail "Esc in the pause menu ended the game with status $STATUS, not 0"

# --- 3: no system font at all --------------------------------------------------------------
cat >"$OUT/empty-fonts.conf" <<'EOF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig></fontconfig>
EOF
# The title prompt, "Press Space Key or 10 Button" in red, centred at (640, 540);
# it blinks, so a few screenshots are taken.
shows_prompt() {
  local pic=$1 w=$2 h=$3 px py
  read -r px py < <(frame_point "$w" "$h" 440 525)
  awk -v r="$(mean_of "$pic" "400x30+${px}+${py}" red)" -v g="$(mean_of "$pic" "400x30+${px}+${py}" green)" \
    'BEGIN { exit !(r > 0.08 && g < 0.03) }'
}
start_game FONTCONFIG_FILE="$OUT/empty-fonts.conf"
WIN=$(find_game_window "$GAME_PID") || fail_game "no window titled $TITLE"
wait_for "$WIN" shows_prompt "$OUT/title-without-system-fonts.png"
echo "desktop.sh: empty fontconfig configuration: the title prompt shows ($OUT/title-without-system-fonts.png)"
