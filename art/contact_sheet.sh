#!/usr/bin/env bash
# All pictures of the game on one page on a dark background, for review, plus a
# mock screen made of them (not the game's own drawing) beside it.
# usage: bash art/contact_sheet.sh [output.png]   (default build-art/contact_sheet.png)
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
OUTPUT="$(realpath -m "${1:-$HERE/../build-art/contact_sheet.png}")"
bash "$HERE/setup.sh"
mkdir -p "$(dirname "$OUTPUT")"
export PYTHONDONTWRITEBYTECODE=1
/usr/bin/python3 "$HERE/contact_sheet.py" "$HERE/../assets" "$OUTPUT"
/usr/bin/python3 "$HERE/mock_screen.py" "$HERE/../assets" "${OUTPUT%.png}_mock_screen.png"
echo "contact sheet: $OUTPUT"
echo "mock screen:   ${OUTPUT%.png}_mock_screen.png"
