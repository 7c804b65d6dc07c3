#!/usr/bin/env bash
# End to end: the statuses a shell sees. A recording game stopped by SIGINT (Ctrl+C)
# ends with 130, by SIGTERM with 143, by SIGHUP with 129 and by SIGQUIT with 131, after
# writing the part played, which kakera-sim reads and plays to the same state (also
# when SIGTERM comes twice at once); a game without options stopped by SIGTERM ends
# with 143 too. An interrupt ignored at start stays ignored. A game stopped (SIGTSTP)
# and continued shows the pause menu and keeps the stopped time off its clock. Replay files that are not regular files (a named pipe,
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

# Starts the game with its arguments, waits for its window and starts a game (Space).
start_game() {
  release_held_keys
  # A script's background job starts with interrupt and quit ignored, and the game
  # keeps a signal ignored at start: these games get them back, as from a terminal.
  env --default-signal=INT,QUIT "$GAME" "$@" >"$WORK/game.log" 2>&1 &
  GAME_PID=$!
  WIN=$(find_game_window "$GAME_PID") || fail_game "no window ($*)"
  start_stage "$WIN"
}

# Every stop signal writes the part played, and ends with 128 + its number; a second
# signal sent right after the first (a shell or service manager signals the process,
# then its group) waits for the recording instead of cutting it.
for case in "INT 130 1" "TERM 143 1" "HUP 129 1" "QUIT 131 1" "TERM 143 2"; do
  set -- $case
  sig=$1 expected=$2 times=$3
  rm -f "$WORK/sig.replay"
  start_game --record "$WORK/sig.replay"
  for _ in $(seq 1 "$times"); do kill -s "$sig" "$GAME_PID"; done
  wait_for_exit "$GAME_PID" 30 || fail "SIG$sig did not end the game"
  GAME_PID=""
  [ "$STATUS" = "$expected" ] || fail "SIG$sig (x$times) ended the recording game with status $STATUS, not $expected"
  grep -q "Replay written to $WORK/sig.replay" "$WORK/game.log" || fail "SIG$sig (x$times): the part played was not written"
  "$SIM" --input replay "$WORK/sig.replay" >"$WORK/sim.log" 2>&1 || fail "SIG$sig: kakera-sim refused the part played"
  grep -q "replay: the game ended as recorded" "$WORK/sim.log" || fail "SIG$sig: the part played plays differently"
  ls "$WORK" | grep -q '\.part$' && fail "SIG$sig: a temporary file was left behind"
done

# A signal ignored when the game started (nohup, a script's background job) stays ignored.
release_held_keys
(trap '' INT && exec "$GAME") >"$WORK/game.log" 2>&1 &
GAME_PID=$!
WIN=$(find_game_window "$GAME_PID") || fail_game "no window (interrupt ignored)"
kill -s INT "$GAME_PID"
sleep 2
kill -0 "$GAME_PID" 2>/dev/null || fail_game "an interrupt ignored at start ended the game"
press "$WIN" Escape
wait_for_exit "$GAME_PID" 30 || fail "Esc did not end the game (interrupt ignored)"
GAME_PID=""
[ "$STATUS" = 0 ] || fail "Esc ended the game with status $STATUS (interrupt ignored)"

# A stop (Ctrl+Z) for five seconds: once continued, the game shows the pause menu, and
# the stopped time is not on its clock, nor in its recording as one long step.
start_game --record "$WORK/stop.replay"
kill -s TSTP "$GAME_PID"
sleep 5
kill -s CONT "$GAME_PID"
paused=""
for _ in $(seq 1 60); do
  window_shot "$WIN" "$WORK/continued.png"
  if shows_pause "$WORK/continued.png" "$WIDTH" "$HEIGHT"; then paused=yes; break; fi
  sleep 0.5
done
[ -n "$paused" ] || fail "continued after a stop, the game does not show the pause menu ($WORK/continued.png)"
press "$WIN" Escape
wait_for_exit "$GAME_PID" 30 || fail "Esc did not end the game after a stop"
GAME_PID=""
[ "$STATUS" = 0 ] || fail "Esc ended the game with status $STATUS after a stop"
# (The first update's step is the clock's reading since start-up, not a step of play.)
longest=$(awk '/^reads$/ { body = 1; next } body && $0 != "end" && ++n > 1 {
    for (i = 2; i <= NF; ++i) if ($i ~ /^[0-9]+$/ && $i + 0 > m) m = $i + 0 } END { print m + 0 }' "$WORK/stop.replay")
[ "$longest" -lt 1000 ] || fail "the stop is in the recording as a clock step of $longest ms"
echo "signals.sh: a 5-s stop: pause menu once continued, longest clock step $longest ms"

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
