#!/usr/bin/env bash
# All pictures of the game on one page on a dark background, for review.
# usage: bash art/contact_sheet.sh [output.png]   (default build-art/contact_sheet.png)
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
OUTPUT="$(realpath -m "${1:-$HERE/../build-art/contact_sheet.png}")"
bash "$HERE/setup.sh"
mkdir -p "$(dirname "$OUTPUT")"
/usr/bin/python3 "$HERE/contact_sheet.py" "$HERE/../assets" "$OUTPUT"
echo "contact sheet: $OUTPUT"
