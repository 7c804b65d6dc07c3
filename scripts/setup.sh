#!/usr/bin/env bash
# Installs the Debian packages the game needs, on Debian 12, 13 and unstable alike.
# Idempotent: packages already present are not touched.
#   scripts/setup.sh          what building, playing and packaging need (make run, make deb)
#   scripts/setup.sh --test   that, plus the test tools (make test): GoogleTest, Google
#                             Benchmark, clang with its fuzzing runtime, Xvfb, xdotool,
#                             ImageMagick, the desktop-file and AppStream checkers, lintian,
#                             mmdebstrap for the other releases' roots, ccache,
#                             weston for a Wayland desktop
#   scripts/setup.sh --list [--test]   prints the package names for this release, installs nothing
# apt waits for a package manager that is busy (a fresh desktop runs its automatic
# updates for minutes after boot) instead of giving up.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config file
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev
  fonts-noto-cjk fonts-dejavu-core
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang
  xvfb xauth xdotool imagemagick x11-utils python3
  appstream desktop-file-utils lintian man-db groff-base
  mmdebstrap ccache weston
)

test=0 list=0
for arg in "$@"; do
  case "$arg" in
    --test) test=1 ;;
    --list) list=1 ;;
    *) echo "usage: scripts/setup.sh [--list] [--test]" >&2; exit 2 ;;
  esac
done
[ "$test" = 1 ] && PACKAGES+=("${TEST_PACKAGES[@]}")

# shellcheck source=lib/apt.sh
source "$(dirname "$0")/lib/apt.sh"

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

updated=0
apt_update() {
  [ "$updated" = 1 ] && return 0
  apt_get update -qq
  updated=1
}

# The fuzzers' runtime (libFuzzer, the sanitizers) ships as libclang-rt-N-dev, N being
# the version the release's clang points to: 14 on Debian 12, 19 on Debian 13, newer on
# unstable. Worked out from the installed clang, else from what the archive offers.
clang_runtime() {
  local major=""
  if command -v clang >/dev/null 2>&1; then
    major=$(clang --version | sed -n 's/.*clang version \([0-9]*\)\..*/\1/p' | head -n 1)
  fi
  if [ -z "$major" ]; then
    if [ -z "$(apt-cache depends clang 2>/dev/null)" ]; then apt_update; fi
    major=$(apt-cache depends clang 2>/dev/null | sed -n 's/.*Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
  fi
  [ -n "$major" ] || { echo "setup: cannot tell which clang this release has" >&2; return 1; }
  echo "libclang-rt-$major-dev"
}
[ "$test" = 1 ] && PACKAGES+=("$(clang_runtime)")

if [ "$list" = 1 ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi

missing=()
for p in "${PACKAGES[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
apt_update
apt_get install -y -qq --no-install-recommends "${missing[@]}"
