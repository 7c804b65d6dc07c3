#!/usr/bin/env bash
# End to end: the statuses a shell sees. A recording game stopped by SIGINT (Ctrl+C)
# ends with 130 and by SIGTERM with 143, after writing the part played, which
# kakera-sim reads and plays to the same state; a game without options stopped by
# SIGTERM ends with 143 too. Replay files that are not regular files (a named pipe,
# a device, a folder) are refused at once with status 2. A recording whose folder
# has gone at the end ends with status 3 and says so.
#
# Usage: tests/e2e/signals.sh path/to/kakera
set -euo pipefail
GAME=$(readlink -f "${1:?usage: signals.sh path/to/kakera}")
SIM="$(dirname "$GAME")/kakera-sim"
E2E_NAME=signals.sh
# shellcheck source=lib/x11.sh
source "$(dirname "$0")/lib/x11.sh"
export SDL_AUDIODRIVER=dummy

# --- files that are not regular files: refused at once, no window ---------------------
mkfifo "$WORK/pipe.replay"
mkdir "$WORK/folder.replay"
for f in "$WORK/pipe.replay" /dev/zero "$WORK/folder.replay"; do
  status=0
  timeout 10 "$GAME" --replay "$f" >"$WORK/refused.log" 2>&1 || status=$?
  [ "$status" = 2 ] || fail "--replay $f gave status $status, not 2 (124 is a hang)"
  grep -q "$f: not a replay file" "$WORK/refused.log" || fail "the refusal of $f does not say why"
done

start_xvfb || fail "no display"
hold_display  # the games below end and start one after another

# Starts the game with its arguments, waits for its window, starts a game (Space) and
# plays a moment.
start_game() {
  "$GAME" "$@" >"$WORK/game.log" 2>&1 &
  GAME_PID=$!
  WIN=$(find_game_window "$GAME_PID") || fail "no window ($*)"
  sleep 1.5
  press "$WIN" space
  sleep 1.5
}

for case in "INT 130" "TERM 143"; do
  set -- $case
  sig=$1 expected=$2
  rm -f "$WORK/sig.replay"
  start_game --record "$WORK/sig.replay"
  kill -s "$sig" "$GAME_PID"
  wait_for_exit "$GAME_PID" 30 || fail "SIG$sig did not end the game"
  GAME_PID=""
  [ "$STATUS" = "$expected" ] || fail "SIG$sig ended the recording game with status $STATUS, not $expected"
  grep -q "Replay written to $WORK/sig.replay" "$WORK/game.log" || fail "SIG$sig: the part played was not written"
  "$SIM" --input replay "$WORK/sig.replay" >"$WORK/sim.log" 2>&1 || fail "SIG$sig: kakera-sim refused the part played"
  grep -q "replay: the game ended as recorded" "$WORK/sim.log" || fail "SIG$sig: the part played plays differently"
  ls "$WORK" | grep -q '\.part$' && fail "SIG$sig: a temporary file was left behind"
done

start_game
kill -s TERM "$GAME_PID"
wait_for_exit "$GAME_PID" 30 || fail "SIGTERM did not end the game"
GAME_PID=""
[ "$STATUS" = 143 ] || fail "SIGTERM ended the game with status $STATUS, not 143"

# --- the recording's folder goes away during the game --------------------------------
mkdir "$WORK/gone"
start_game --record "$WORK/gone/game.replay"
rm -rf "$WORK/gone"
press "$WIN" Escape
wait_for_exit "$GAME_PID" 30 || fail "Esc did not end the game"
GAME_PID=""
[ "$STATUS" = 3 ] || fail "an unwritten recording ended with status $STATUS, not 3"
grep -q "Replay not written: $WORK/gone/game.replay" "$WORK/game.log" || fail "the game did not say the replay was lost"
echo "signals.sh: SIGINT 130 and SIGTERM 143 with the part played written; pipe, device and folder refused; lost recording 3"
