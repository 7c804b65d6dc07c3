#!/usr/bin/env bash
# End to end: a game recorded in the window (--record, keys sent with xdotool) and
# played back in the window (--replay): the picture moves during the playback, the
# playback ends by itself with status 0 in the recorded state, played back with the
# texts in English (--lang en, its window captioned "Kakera") it ends the same, and
# the simulator plays the same file to the same state. A file that is not a replay is refused
# with status 2 and no window.
#
# Usage: tests/e2e/replay.sh path/to/kakera
set -euo pipefail
GAME=$(readlink -f "${1:?usage: replay.sh path/to/kakera}")
SIM="$(dirname "$GAME")/kakera-sim"
E2E_NAME=replay.sh
# shellcheck source=lib/x11.sh
source "$(dirname "$0")/lib/x11.sh"
export SDL_AUDIODRIVER=dummy

echo "not a replay" >"$WORK/bad.replay"
status=0
"$GAME" --replay "$WORK/bad.replay" >"$WORK/bad.log" 2>&1 || status=$?
[ "$status" = 2 ] || fail "a bad replay file gave status $status, not 2"
grep -q "$WORK/bad.replay: not a Kakera replay" "$WORK/bad.log" || fail "the refusal does not name the file"

start_xvfb || fail "no display"
hold_display  # the games below end and start one after another

# --- record: start the game, fly and shoot for a few seconds, quit ----------------------
"$GAME" --record "$WORK/game.replay" >"$WORK/record.log" 2>&1 &
GAME_PID=$!
WIN=$(find_game_window "$GAME_PID") || fail_game "no window while recording"
start_stage "$WIN"
key_down "$WIN" c Left
sleep 1.5
key_up "$WIN" Left
key_down "$WIN" Right
sleep 1.5
key_up "$WIN" c Right
press "$WIN" Escape
wait_for_exit "$GAME_PID" 30 || fail "the recording game did not end"
GAME_PID=""
[ "$STATUS" = 0 ] || fail "Esc ended the recording game with status $STATUS"
head -n1 "$WORK/game.replay" | grep -qx "kakera-replay 2" || fail "no replay written"
grep -q "Replay written to $WORK/game.replay" "$WORK/record.log" || fail "the game did not say it wrote the replay"

# --- play it back in the window: the picture moves, and it ends as recorded ----------
"$GAME" --replay "$WORK/game.replay" >"$WORK/play.log" 2>&1 &
GAME_PID=$!
WIN=$(find_game_window "$GAME_PID") || fail_game "no window while replaying"
# Into the stage (the fighter flies and shoots), then two pictures a moment apart differ.
# The playback keeps the recorded pace only as far as the machine can: wait for each.
changed=0
for _ in $(seq 1 120); do
  kill -0 "$GAME_PID" 2>/dev/null || fail_game "the replay ended before its stage showed"
  window_shot "$WIN" "$WORK/a.png"
  shows_stage "$WORK/a.png" "$WIDTH" "$HEIGHT" || { sleep 0.5; continue; }
  sleep 0.7
  window_shot "$WIN" "$WORK/b.png"
  changed=$(pixels_differing "$WORK/a.png" "$WORK/b.png")
  [ "$changed" -gt 1000 ] && break
done
[ "$changed" -gt 1000 ] || fail "the picture did not move during the replay's stage ($changed pixels changed)"
wait_for_exit "$GAME_PID" 60 || fail "the replay did not end by itself"
GAME_PID=""
[ "$STATUS" = 0 ] || fail "the replay ended with status $STATUS"
grep -q "the replay ended as recorded" "$WORK/play.log" || fail "the window's playback went differently"

# --- the same file with the texts in English: the same game ----------------------------
TITLE="Kakera"
"$GAME" --lang en --replay "$WORK/game.replay" >"$WORK/play-en.log" 2>&1 &
GAME_PID=$!
find_game_window "$GAME_PID" >/dev/null || fail_game "no window captioned Kakera while replaying in English"
TITLE="ソラノカケラ"
wait_for_exit "$GAME_PID" 60 || fail "the replay in English did not end by itself"
GAME_PID=""
[ "$STATUS" = 0 ] || fail "the replay in English ended with status $STATUS"
grep -q "the replay ended as recorded" "$WORK/play-en.log" || fail "the playback in English went differently"

# --- the simulator plays the same file to the same state --------------------------------
"$SIM" --input replay "$WORK/game.replay" >"$WORK/sim.log" 2>&1 || fail "kakera-sim failed on the replay"
grep -q "replay: the game ended as recorded" "$WORK/sim.log" || fail "the simulator's playback went differently"
echo "replay.sh: recorded in the window, played back in the window ($changed pixels moved), in English and in kakera-sim to the same state"
