#!/usr/bin/env bash
# End to end: with the player's folders pointed at a scratch home, kakera-autoplay
# plays the real game in a window to its ending, which leaves a record as a
# player's game does; kakera --records then prints it; the next title shows it (the
# band under the prompt holds text that a title without records lacks); D plays it
# back in the window (the picture moves like a stage) and Esc returns to the title.
#
# Usage: tests/e2e/records.sh path/to/kakera
set -euo pipefail
GAME=$(readlink -f "${1:?usage: records.sh path/to/kakera}")
AUTOPLAY="$(dirname "$GAME")/kakera-autoplay"
E2E_NAME=records.sh
# shellcheck source=lib/x11.sh
source "$(dirname "$0")/lib/x11.sh"
export SDL_AUDIODRIVER=dummy
export XDG_DATA_HOME="$WORK/data" XDG_CONFIG_HOME="$WORK/config"
DATA="$XDG_DATA_HOME/kakera"

"$GAME" --records >"$WORK/none.log" 2>&1 || fail "--records without records failed"
grep -q "No records yet" "$WORK/none.log" || fail "--records without records said something else"

start_xvfb || fail "no display"
# The game's clock is the wall clock: on a busy machine a game short of frames runs out
# of time before its ending. The whole game and its display go before other work (as
# root; elsewhere they run as they are).
renice -n -10 -p "$XVFB_PID" >/dev/null 2>&1 || true
hold_display
xset s off -dpms 2>/dev/null || true  # the whole game takes minutes: no blanking

# Finds the game's window (WIN, its place X and Y), waits for the title and takes it into $1.
title_shot() {
  WIN=$(find_game_window "$GAME_PID") || fail "no window"
  eval "$(xdotool getwindowgeometry --shell "$WIN")"
  sleep 3
  import -window root -crop "1280x720+${X}+${Y}" "$1" 2>/dev/null || fail "no screenshot"
  if [ -n "${KAKERA_SHOTS:-}" ]; then cp "$1" "$KAKERA_SHOTS/records-e2e-$(basename "$1")"; fi
}

# The title without records, for comparison.
"$GAME" >"$WORK/title0.log" 2>&1 &
GAME_PID=$!
title_shot "$WORK/title0.png"
press "$WIN" Escape
wait_for_exit "$GAME_PID" 30 || fail "the game did not quit"
GAME_PID=""

# --- a whole game by the autoplayer, to its ending ---------------------------------
PRIORITY=()
nice -n -10 true 2>/dev/null && PRIORITY=(nice -n -10)
timeout 600 "${PRIORITY[@]}" "$AUTOPLAY" --seed 1 --route B >"$WORK/autoplay.log" 2>&1 || fail "kakera-autoplay failed"
grep -q "ending after" "$WORK/autoplay.log" || fail "the autoplayer did not reach the ending"
grep -q "New record on route B" "$WORK/autoplay.log" || fail "the ending left no record"
[ -f "$DATA/records.txt" ] || fail "no records file in $DATA"
ls "$DATA"/best-B-*.replay >/dev/null 2>&1 || fail "no replay beside the records"
if ls "$DATA"/*.tmp-* >/dev/null 2>&1; then fail "a temporary file was left behind"; fi

(cd / && "$GAME" --records) >"$WORK/records.log" 2>&1 || fail "--records failed"  # from any folder
grep -Eq "^upper \(B\) +[0-9]+\.[0-9]{2} s" "$WORK/records.log" || fail "--records does not show the upper route's record"

# --- the next title shows it; D plays it back; Esc returns to the title ------------
"$GAME" >"$WORK/title1.log" 2>&1 &
GAME_PID=$!
title_shot "$WORK/title1.png"
im "$WORK/title0.png" -crop 1280x60+0+585 +repage "$WORK/band0.png"
im "$WORK/title1.png" -crop 1280x60+0+585 +repage "$WORK/band1.png"
band=$(pixels_differing "$WORK/band0.png" "$WORK/band1.png")
[ "$band" -gt 500 ] || fail "the title shows no record under its prompt ($band pixels differ)"
press "$WIN" d
sleep 6  # the recorded game's title, then its first stage
import -window root -crop "1280x720+${X}+${Y}" "$WORK/p1.png" 2>/dev/null || fail "no screenshot"
sleep 0.7
import -window root -crop "1280x720+${X}+${Y}" "$WORK/p2.png" 2>/dev/null || fail "no screenshot"
moved=$(pixels_differing "$WORK/p1.png" "$WORK/p2.png")
[ "$moved" -gt 1000 ] || fail "the record's playback does not move ($moved pixels changed)"
press "$WIN" Escape
sleep 2
kill -0 "$GAME_PID" 2>/dev/null || fail "Esc during the playback quit the game instead of returning to the title"
import -window root -crop "1280x720+${X}+${Y}" "$WORK/back.png" 2>/dev/null || fail "no screenshot"
press "$WIN" Escape
wait_for_exit "$GAME_PID" 30 || fail "the game did not quit"
GAME_PID=""
[ "$STATUS" = 0 ] || fail "the game ended with status $STATUS"
if [ -n "${KAKERA_SHOTS:-}" ]; then cp "$WORK/p1.png" "$KAKERA_SHOTS/records-e2e-playback.png"; cp "$WORK/back.png" "$KAKERA_SHOTS/records-e2e-back.png"; fi
echo "records.sh: ok"
