#!/usr/bin/env bash
# End to end: the options screen with real key presses. In a scratch home (its own
# XDG_CONFIG_HOME and XDG_DATA_HOME), the title's S opens the options, "shoot" is
# moved to Z (Down to its row, C to choose it, Z as the new key), X goes back and
# the settings file says so. Then the game is started again (recording, so the
# kit's buttons it read are kept): Z shoots (the shot button is in the recording),
# and the left panel's shot line is not the default one while the move line is.
# A game with a fresh home is the yardstick: there Z does not shoot.
#
# Usage: tests/e2e/options.sh path/to/kakera
set -euo pipefail
GAME=$(readlink -f "${1:?usage: options.sh path/to/kakera}")
E2E_NAME=options.sh
# shellcheck source=lib/x11.sh
source "$(dirname "$0")/lib/x11.sh"
export SDL_AUDIODRIVER=dummy LANG=C.UTF-8
unset LC_ALL LC_MESSAGES
SHOTS=${KAKERA_E2E_SHOTS:-}  # a folder to keep the pictures in, for a person to look at

start_xvfb || fail "no display"
hold_display

# Screenshot of the game's window into $2 (window $1).
shot() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "1280x720+${X}+${Y}" +repage "$2" 2>/dev/null || fail "no screenshot"
  if [ -n "$SHOTS" ]; then cp "$2" "$SHOTS/"; fi
}

# Quits the game (window $1) with Esc and waits for it. The release of a key sent to
# the focused window goes through the X server; with the window gone it is lost, and
# the next game would start with Esc held: it is released here for the server.
quit_game() {
  press "$1" Escape
  wait_for_exit "$GAME_PID" 30 || fail "the game did not end on Esc"
  GAME_PID=""
  xdotool keyup Escape 2>/dev/null || true
  [ "$STATUS" = 0 ] || fail "the game ended with status $STATUS"
}

# Whether the replay $1 holds an update with kit button 3 (the shot) down.
shot_button_in() {
  local m rest in=0
  while read -r m rest; do
    if [ "$m" = reads ]; then in=1; continue; fi
    [ "$m" = end ] && break
    [ "$in" = 1 ] && (( (16#$m & 0x40) != 0 )) && return 0
  done <"$1"
  return 1
}

# A recorded game in home $1: start it, look at the left panel, hold Z, quit.
# The picture goes to $2, the replay to $3.
play_with_z() {
  XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/data" "$GAME" --record "$3" >"$WORK/$(basename "$3").log" 2>&1 &
  GAME_PID=$!
  WIN=$(find_game_window "$GAME_PID") || fail "no window"
  sleep 1.5
  press "$WIN" space
  sleep 2
  shot "$WIN" "$2"
  press "$WIN" z 1.5
  quit_game "$WIN"
}

HOME_A="$WORK/player" HOME_B="$WORK/fresh"
mkdir -p "$HOME_A" "$HOME_B"

# --- the options screen: shoot to Z ------------------------------------------------
XDG_CONFIG_HOME="$HOME_A/config" XDG_DATA_HOME="$HOME_A/data" "$GAME" >"$WORK/options.log" 2>&1 &
GAME_PID=$!
WIN=$(find_game_window "$GAME_PID") || fail "no window"
sleep 1.5
shot "$WIN" "$WORK/title.png"
press "$WIN" s
sleep 0.5
shot "$WIN" "$WORK/options-open.png"
# The cursor's bar (navy, half see-through) lies on the first row: not on the title.
bar_blue=$(mean_of "$WORK/options-open.png" 900x22+190+108 blue)
title_blue=$(mean_of "$WORK/title.png" 900x22+190+108 blue)
awk -v a="$bar_blue" -v b="$title_blue" 'BEGIN { exit !(a > 0.15 && b < 0.1) }' \
  || fail "S did not open the options (blue of the first row: $title_blue on the title, $bar_blue after S)"
[ ! -e "$HOME_A/config/kakera/settings.conf" ] || fail "a settings file before anything changed"
# Quick taps: a button held past ten frames repeats, as in the shop.
for _ in 1 2 3 4 5 6 7 8; do
  xdotool key --window "$WIN" Down
  sleep 0.25
done
press "$WIN" c 0.1
sleep 0.3
press "$WIN" z 0.1
sleep 0.5
shot "$WIN" "$WORK/options-z.png"
press "$WIN" x 0.1
sleep 0.5
grep -qx "key_shoot = Z" "$HOME_A/config/kakera/settings.conf" 2>/dev/null \
  || fail "the settings file does not bind shoot to Z: $(cat "$HOME_A/config/kakera/settings.conf" 2>&1)"
quit_game "$WIN"

# --- started again: Z still shoots and the left panel says so ------------------------
play_with_z "$HOME_A" "$WORK/panel-z.png" "$WORK/z.replay"
shot_button_in "$WORK/z.replay" || fail "Z did not shoot in the game started again"
grep -qx "key_shoot = Z" "$HOME_A/config/kakera/settings.conf" || fail "the binding was lost"

# --- the yardstick: a fresh home, where Z is not the shot key -------------------------
play_with_z "$HOME_B" "$WORK/panel-default.png" "$WORK/default.replay"
if shot_button_in "$WORK/default.replay"; then fail "Z shot with the default keys: the check proves nothing"; fi
[ ! -e "$HOME_B/config/kakera/settings.conf" ] || fail "a game without options wrote settings"

# The left panel: the shot line differs from the default, the move line does not.
SHOT_LINE="300x24+10+356" MOVE_LINE="300x24+10+331"
im "$WORK/panel-z.png" -crop "$SHOT_LINE" +repage "$WORK/shot-z.png"
im "$WORK/panel-default.png" -crop "$SHOT_LINE" +repage "$WORK/shot-default.png"
im "$WORK/panel-z.png" -crop "$MOVE_LINE" +repage "$WORK/move-z.png"
im "$WORK/panel-default.png" -crop "$MOVE_LINE" +repage "$WORK/move-default.png"
[ "$(pixels_differing "$WORK/shot-z.png" "$WORK/shot-default.png")" -gt 20 ] || fail "the left panel does not name Z"
[ "$(pixels_differing "$WORK/move-z.png" "$WORK/move-default.png")" -lt 20 ] || fail "the move line changed too"
echo "$E2E_NAME: ok"
