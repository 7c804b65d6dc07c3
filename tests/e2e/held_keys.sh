#!/usr/bin/env bash
# End to end: a key held when its game ends is not left held for the next game on the
# same display. Twice a game is ended while a key is down, once by the key itself (Esc
# quits) and once by SIGKILL, and the key is released after its window has gone; the
# next game must still reach a stage and end with Esc, status 0, instead of finding
# Esc held the moment it gains focus and quitting.
#
# Usage: tests/e2e/held_keys.sh path/to/kakera
set -euo pipefail
GAME=$(readlink -f "${1:?usage: held_keys.sh path/to/kakera}")
E2E_NAME=held_keys.sh
# shellcheck source=lib/x11.sh
source "$(dirname "$0")/lib/x11.sh"
export SDL_AUDIODRIVER=dummy

start_xvfb || fail "no display"
hold_display  # the games below end and start one after another

start_game() {
  "$GAME" >"$WORK/game.log" 2>&1 &
  GAME_PID=$!
  WIN=$(find_game_window "$GAME_PID") || fail_game "no window"
}

for how in "the key itself" SIGKILL; do
  start_game
  key_down "$WIN" Escape
  [ "$how" = SIGKILL ] && kill -s KILL "$GAME_PID" 2>/dev/null
  wait_for_exit "$GAME_PID" 30 || fail "the game did not end ($how)"
  GAME_PID=""
  key_up "$WIN" Escape  # the window is gone by now

  start_game
  start_stage "$WIN"
  press "$WIN" Escape
  wait_for_exit "$GAME_PID" 30 || fail "Esc did not end the next game ($how)"
  GAME_PID=""
  [ "$STATUS" = 0 ] || fail "Esc ended the next game with status $STATUS ($how)"
  echo "held_keys.sh: Esc held when the game ended ($how), released after its window went: the next game played"
done
