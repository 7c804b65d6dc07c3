#!/usr/bin/env bash
# The Debian package: CPack builds it from the build folder, lintian finds no error
# and no warning in it, and unpacked into a throwaway root (dpkg-deb -x) it holds the
# command in /usr/games, the game and its data in /usr/lib/kakera, the manual page, the
# copyright and the desktop files; the game opens its window under Xvfb and quits with
# status 0 on Esc (in another release's root, scripts/releases.sh, installed with dpkg).
#
# Usage: tests/e2e/package.sh path/to/kakera (in the build folder)
set -euo pipefail
GAME=$(readlink -f "${1:?usage: package.sh path/to/kakera}")
BUILD=$(dirname "$GAME")
E2E_NAME=package.sh
# shellcheck source=lib/x11.sh
source "$(dirname "$0")/lib/x11.sh"

cpack -G DEB -B "$WORK/out" --config "$BUILD/CPackConfig.cmake" >"$WORK/cpack.log" 2>&1 || fail "cpack failed"
deb=$(ls "$WORK"/out/kakera_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "no package made"

# Library dependencies come from the binary.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "not in the games section"

lintian --tag-display-limit 0 "$deb" >"$WORK/lintian.log" 2>&1 || true
if grep -qE "^(E|W): " "$WORK/lintian.log"; then fail "lintian reports errors or warnings"; fi

root="$WORK/root"
dpkg-deb -x "$deb" "$root"
app=io.github.kakera_game.Kakera
for f in usr/games/kakera usr/lib/kakera/kakera usr/lib/kakera/image/fighter00.png usr/lib/kakera/text/stageA1.csv \
         usr/share/man/man6/kakera.6.gz usr/share/doc/kakera/copyright usr/share/doc/kakera/changelog.gz \
         usr/share/applications/$app.desktop usr/share/metainfo/$app.metainfo.xml \
         usr/share/icons/hicolor/256x256/apps/$app.png; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
[ ! -e "$root/usr/bin/kakera" ] || fail "the package has a second command in /usr/bin"
zcat "$root/usr/share/man/man6/kakera.6.gz" | grep -q "^\.SH SYNOPSIS" || fail "the manual page is not one"

# In a throw-away root of another release (scripts/releases.sh) the package is installed
# for real, with dpkg, and removed again at the end; elsewhere it is only unpacked.
game="$root/usr/games/kakera"
if [ -n "${KAKERA_RELEASE_ROOT:-}" ]; then
  dpkg -i "$deb" >"$WORK/dpkg.log" 2>&1 || fail "the package does not install: $(cat "$WORK/dpkg.log")"
  trap 'dpkg --purge kakera >/dev/null 2>&1 || true; cleanup' EXIT
  game=/usr/games/kakera
fi

start_xvfb || fail "no display"
cd "$WORK"  # any working folder: the game finds its files beside itself
SDL_AUDIODRIVER=dummy "$game" >"$WORK/game.log" 2>&1 &
GAME_PID=$!
WIN=$(find_game_window "$GAME_PID") || fail "the unpacked game opened no window"
sleep 1
# SDL over SDL3 may make its window again when the renderer starts: the window of now.
WIN=$(find_game_window "$GAME_PID") || fail "the game's window went away"
press "$WIN" Escape
wait_for_exit "$GAME_PID" 30 || fail "the unpacked game did not quit"
GAME_PID=""
[ "$STATUS" = 0 ] || fail "the unpacked game quit with status $STATUS"
echo "package.sh: $(basename "$deb"): lintian $(lintian --version) with no warning or error; the game quit with status 0"
