#!/usr/bin/env bash
# Regenerates the assets into a temporary folder and compares them with the
# committed ones. usage: bash art/check_regenerate.sh [images|sounds|all]
#
# Pictures must match byte for byte. Sounds are compared byte for byte first; a
# sound whose bytes differ (another build of numpy, libvorbis or lame can round
# a last bit differently) passes when its decoded samples stay within 1/1000 of
# full scale of the committed file's and it has the same length.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$HERE/.."
WHAT="${1:-all}"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

bash "$HERE/generate.sh" "$TMP" "$WHAT" >/dev/null
fail=0

compare_set() {  # folder pattern...
  local folder="$1"; shift
  for committed in "$ROOT/assets/$folder"/$1; do
    [ -e "$committed" ] || continue
    local name; name="$(basename "$committed")"
    local fresh="$TMP/$folder/$name"
    if [ ! -e "$fresh" ]; then
      echo "not regenerated: $folder/$name"; fail=1; continue
    fi
    if ! cmp -s "$committed" "$fresh"; then
      if [ "$folder" = sound ] && /usr/bin/python3 "$HERE/compare_audio.py" "$committed" "$fresh"; then
        echo "within tolerance: $folder/$name"
      else
        echo "differs: $folder/$name"; fail=1
      fi
    fi
  done
  for fresh in "$TMP/$folder"/$1; do
    [ -e "$fresh" ] || continue
    [ -e "$ROOT/assets/$folder/$(basename "$fresh")" ] || { echo "not committed: $folder/$(basename "$fresh")"; fail=1; }
  done
}

if [ "$WHAT" = all ] || [ "$WHAT" = images ]; then
  compare_set image '*.png'
  compare_set icon '*.png'
fi
if [ "$WHAT" = all ] || [ "$WHAT" = sounds ]; then
  compare_set sound '*.ogg'
  compare_set sound '*.mp3'
fi
if [ "$fail" -ne 0 ]; then
  echo "check_regenerate: the committed assets differ from what art/ generates (run make assets)"
  exit 1
fi
echo "check_regenerate: $WHAT match"
