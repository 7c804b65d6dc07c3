#!/usr/bin/env bash
# Installs the Debian packages the game needs. Idempotent: packages already
# present are not touched.
#   scripts/setup.sh          what building, playing and packaging need (make run, make deb)
#   scripts/setup.sh --test   that, plus the test tools (make test): GoogleTest, Google
#                             Benchmark, clang for the fuzzers, Xvfb, xdotool, ImageMagick,
#                             the desktop-file and AppStream checkers, lintian
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config file
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev
  fonts-noto-cjk fonts-dejavu-core
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool imagemagick x11-utils python3
  appstream desktop-file-utils lintian man-db groff-base
)

case "${1:-}" in
  "") ;;
  --test) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
  *) echo "usage: scripts/setup.sh [--test]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
