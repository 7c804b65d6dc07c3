#!/usr/bin/env bash
# Regenerates every picture and sound the game loads, deterministically, from the
# sources in art/. usage: bash art/generate.sh [assets folder] [images|sounds|font|all]
# The generated files are committed, so building and playing never need this.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
DEST="$(realpath -m "${1:-$HERE/../assets}")"
WHAT="${2:-all}"
PY=/usr/bin/python3   # Debian's interpreter, where python3-cairo and python3-numpy live

bash "$HERE/setup.sh"
mkdir -p "$DEST/image" "$DEST/sound" "$DEST/icon"
export PYTHONHASHSEED=0 PYTHONDONTWRITEBYTECODE=1

if [ "$WHAT" = all ] || [ "$WHAT" = images ]; then
  echo "art: pictures"
  (cd "$HERE" && "$PY" draw_sprites.py "$DEST")
  # the window and desktop icon, from its hand-written drawing
  [ "$HERE/../assets/icon/kakera.svg" -ef "$DEST/icon/kakera.svg" ] || cp "$HERE/../assets/icon/kakera.svg" "$DEST/icon/"
  for size in 64 256; do
    rsvg-convert -w "$size" -h "$size" "$HERE/../assets/icon/kakera.svg" -o "$DEST/icon/kakera-$size.png"
  done
fi
if [ "$WHAT" = all ] || [ "$WHAT" = sounds ]; then
  echo "art: sounds"
  (cd "$HERE" && "$PY" synth.py "$DEST")
fi
if [ "$WHAT" = all ] || [ "$WHAT" = font ]; then
  echo "art: the default face (a subset of Noto Sans CJK JP)"
  "$PY" "$HERE/font_subset.py" "$DEST"
fi
