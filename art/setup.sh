#!/usr/bin/env bash
# Installs the tools the picture and sound generators need (not needed to build
# or play the game: the generated files are committed). Idempotent.
set -euo pipefail

PACKAGES=(python3 python3-cairo python3-numpy librsvg2-bin vorbis-tools lame python3-fonttools fonts-noto-cjk)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "art/setup.sh: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
