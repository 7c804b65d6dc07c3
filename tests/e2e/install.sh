#!/usr/bin/env bash
# Installs the built game into a temporary prefix, checks the desktop integration
# files, then starts the installed launcher from another folder under Xvfb and
# quits it with Esc: it must open its window and end with status 0. The desktop
# entry's action "Play in English" does the same with its window in English.
set -euo pipefail
game=$(readlink -f "$1")
build=$(dirname "$game")
work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
app=io.github.kakera_game.Kakera
for f in bin/kakera lib/kakera/kakera lib/kakera/image/fighter00.png lib/kakera/text lib/kakera/font/OFL.txt \
         lib/kakera/font/noto-sans-jp-regular.otf lib/kakera/font/noto-sans-jp-bold.otf \
         share/applications/$app.desktop share/metainfo/$app.metainfo.xml; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
desktop-file-validate "$prefix/share/applications/$app.desktop"
if ! appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" >"$work/appstream.log" 2>&1; then
  echo "the AppStream file does not validate:"
  cat "$work/appstream.log"
  exit 1
fi

# A display of our own.
Xvfb -displayfd 5 -screen 0 1280x720x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 600); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
# One client stays connected: Xvfb starts afresh when its last client leaves, and the
# next game started in that moment would find no display.
xprop -root -spy >/dev/null 2>&1 &

cd "$work"  # any working folder: the game finds its files beside itself

# Starts the installed game with the command line $1 (the desktop entry's form, run
# with the prefix's bin/ first on the PATH), waits for its window captioned $2 and
# quits it with Esc: it must end with status 0.
run_installed() {
  local command=$1 caption=$2 window="" id status=0
  PATH="$prefix/bin:$PATH" SDL_AUDIODRIVER=dummy sh -c "exec $command" >"$work/game.log" 2>&1 &
  game_pid=$!
  for _ in $(seq 1 600); do  # a minute: the machine may be busy
    for id in $(xdotool search --name . 2>/dev/null || true); do
      if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$caption" ]; then window=$id; fi
    done
    [ -n "$window" ] && break
    if ! kill -0 "$game_pid" 2>/dev/null; then
      wait "$game_pid" || status=$?
      echo "$command: the game ended with status $status before its window appeared:"
      cat "$work/game.log"
      exit 1
    fi
    sleep 0.1
  done
  [ -n "$window" ] || { echo "$command: no game window captioned $caption appeared"; cat "$work/game.log"; exit 1; }

  sleep 0.5
  xdotool key --window "$window" Escape || xdotool key Escape
  for _ in $(seq 1 600); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$game_pid" || status=$?
  game_pid=""
  if [ "$status" -ne 0 ]; then echo "$command: installed game ended with status $status"; cat "$work/game.log"; exit 1; fi
}

run_installed "$(sed -n 's/^Exec=//p' "$prefix/share/applications/$app.desktop" | head -n1)" "ソラノカケラ"
echo "installed game opened its window and quit with status 0"

# The desktop entry's second action plays in English: the window's caption says so.
action=$(sed -n '/^\[Desktop Action play-in-english\]/,/^\[/s/^Exec=//p' "$prefix/share/applications/$app.desktop")
[ "$action" = "kakera --lang en" ] || { echo "the action Play in English runs '$action'"; exit 1; }
grep -qx 'Name=Play in English' "$prefix/share/applications/$app.desktop" || { echo "no action named Play in English"; exit 1; }
run_installed "$action" "Kakera"
echo "its action Play in English opened the window in English and quit with status 0"
