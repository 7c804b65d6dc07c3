#!/usr/bin/env bash
# Builds the browser page: build-game.sh <web build folder>. Uses the SDL family in
# $WEB_LIBS (default <folder>/libs; scripts/web/build-libs.sh builds it), gathers the
# game's data in <folder>/data and leaves the page in <folder>/site: index.html,
# kakera.js, kakera.wasm, kakera.data, icon.png; and the crowded boss frame's benchmark
# page in <folder>/bench-site (bench.html, kakera_bench.*; make bench-web runs it).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${1:?usage: build-game.sh <web build folder>}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
JOBS=${JOBS:-2}
LIBS=${WEB_LIBS:-$OUT/libs}
[ -d "$LIBS/prefix" ] || { echo "build-game.sh: no SDL family in $LIBS/prefix (scripts/web/build-libs.sh $LIBS)" >&2; exit 1; }
LIBS=$(cd "$LIBS" && pwd)
GAME_BUILD=${GAME_BUILD:-$OUT/game}
SITE=${SITE:-$OUT/site}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# The game's folder as the page sees it: what the game loads, nothing else.
# Gathered afresh in a new folder that replaces the old one only when something changed,
# so an unchanged game is not linked again.
DATA=$OUT/data
NEW=$OUT/data.new
rm -rf "$NEW"
mkdir -p "$NEW/icon"
(cd "$ROOT/assets" && find . -mindepth 1 -maxdepth 1 -type d ! -name icon -exec cp -r {} "$NEW/" \;)
cp "$ROOT/assets/icon/kakera-64.png" "$NEW/icon/"
find "$NEW" \( -name '*.svg' -o -name '*.md' \) -delete

if [ -d "$DATA" ] && diff -r -q "$DATA" "$NEW" >/dev/null; then
  rm -rf "$NEW"
else
  rm -rf "$DATA"
  mv "$NEW" "$DATA"
fi

emcmake cmake -S "$ROOT/web" -B "$GAME_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKAKERA_WEB_LIBS="$LIBS/prefix" -DKAKERA_WEB_DATA="$DATA" ${WEB_CMAKE_FLAGS:-} >/dev/null
cmake --build "$GAME_BUILD" -j "$JOBS" --target kakera kakera_bench

rm -rf "$SITE"
mkdir -p "$SITE"
cp "$ROOT/web/index.html" "$GAME_BUILD/kakera.js" "$GAME_BUILD/kakera.wasm" "$GAME_BUILD/kakera.data" "$SITE/"
cp "$ROOT/assets/icon/kakera-64.png" "$SITE/icon.png"
BENCH_SITE=$OUT/bench-site
rm -rf "$BENCH_SITE"
mkdir -p "$BENCH_SITE"
cp "$ROOT/web/bench.html" "$GAME_BUILD/kakera_bench.js" "$GAME_BUILD/kakera_bench.wasm" \
  "$GAME_BUILD/kakera_bench.data" "$BENCH_SITE/"
echo "web: the page is in $SITE (serve it, e.g. python3 -m http.server -d $SITE --bind 127.0.0.1)"
total=0
for f in "$SITE"/*; do
  gz=$(gzip -9c "$f" | wc -c)
  total=$((total + gz))
  printf '  %-12s %9d bytes, %9d gzipped\n' "$(basename "$f")" "$(stat -c %s "$f")" "$gz"
done
printf '  %-12s %9s        %9d gzipped\n' "the page" "" "$total"
