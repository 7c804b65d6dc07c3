#!/usr/bin/env bash
# Builds the game and runs its plain test suite (end-to-end runs in a window under Xvfb
# and the committed replays included) on other Debian releases, each in a root of its own
# made from Debian's archive with mmdebstrap:
#   scripts/releases.sh [RELEASE...]     debian13 (trixie) and unstable (sid) when none is named
#   scripts/releases.sh --roots [RELEASE...]  only makes the roots that are missing
#   scripts/releases.sh --shell RELEASE  a shell in that release's root, the source at /src
#   scripts/releases.sh --run RELEASE COMMAND...  one command there, in /src
# A root is made once and kept in $KAKERA_CACHE/roots (default ~/.cache/kakera) under a
# name keyed by what it was made from (the release, the archive, the options); a second run
# reuses it. scripts/setup.sh --test runs inside it before every build, so the set-up itself
# is tried on that release and a package the set-up gained since is installed there. Compiler results are kept
# there too (ccache), one cache per release. The build folder is build-RELEASE in the source.
# Needs root (mmdebstrap, chroot, mounts); runs apt through sudo otherwise.
set -euo pipefail

SRC=$(cd "$(dirname "$0")/.." && pwd)
CACHE=${KAKERA_CACHE:-$HOME/.cache/kakera}
MIRROR=${KAKERA_MIRROR:-http://deb.debian.org/debian}
export JOBS=${JOBS:-$(nproc)}

suite_of() {
  case "$1" in
    debian13) echo trixie ;;
    unstable) echo sid ;;
    *) echo "releases: unknown release '$1' (debian13, unstable)" >&2; return 2 ;;
  esac
}

if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=KAKERA_CACHE,KAKERA_MIRROR,JOBS,HOME "$0" "$@"
fi

log() { echo "releases: $*"; }

# Runs a command in a root: private mounts and process space, so everything it started
# (Xvfb, a game) ends with it and nothing stays mounted. The source is at /src. Without
# ROOT_NETWORK=1 it has no network either: the machine's own X servers and compositors
# (reached through abstract sockets, which follow the network) stay out of its tests.
in_root() {
  local root=$1 release=$2 net=--net; shift 2
  [ "${ROOT_NETWORK:-0}" = 1 ] && net=""
  mkdir -p "$CACHE/ccache-$release"
  # shellcheck disable=SC2086
  unshare --mount --pid --fork --kill-child $net -- bash -euc '
    root=$1 src=$2 ccache=$3; shift 3
    mount --make-rprivate /
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount -t sysfs sys "$root/sys" 2>/dev/null || true
    mount -t tmpfs -o mode=1777 tmp "$root/tmp"
    mkdir -p "$root/src" "$root/ccache"
    mount --bind "$src" "$root/src"
    mount --bind "$ccache" "$root/ccache"
    [ -f /etc/resolv.conf ] && mount --bind /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
    exec chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      HOME=/root LANG=C.UTF-8 KAKERA_RELEASE_ROOT=1 TERM="${TERM:-dumb}" CI="${CI:-}" JOBS="$JOBS" \
      CCACHE_DIR=/ccache CCACHE_BASEDIR=/src CCACHE_MAXSIZE=2G "$@"
  ' in-root "$root" "$SRC" "$CACHE/ccache-$release" "$@"
}

# How a root is made (part of its key): the options given to mmdebstrap.
ROOT_MAKING="--variant=apt --include=ca-certificates,psmisc"

# Prints the root of a release, making it first when there is none for this key.
root_of() {
  local release=$1 suite key root tmp
  suite=$(suite_of "$release")
  key=$(echo "$suite $MIRROR $ROOT_MAKING" | sha256sum | cut -c1-12)
  root=$CACHE/roots/$release-$key
  if [ -f "$root/.made" ]; then echo "$root"; return 0; fi
  command -v mmdebstrap >/dev/null || bash "$SRC/scripts/setup.sh" --test >&2
  mkdir -p "$CACHE/roots"
  # One maker at a time (make test starts making the roots early, in the background):
  # a second caller waits for the first and takes its root.
  exec {lock}>"$CACHE/roots/.lock-$release"
  flock "$lock"
  if [ -f "$root/.made" ]; then flock -u "$lock"; echo "$root"; return 0; fi
  tmp=$CACHE/roots/.making-$release-$key
  rm -rf "$tmp"
  log "making the $release root ($suite from $MIRROR); kept in $root" >&2
  local start=$SECONDS
  # Unstable's Release file is sometimes past its valid-until date: the root is made anyway.
  # shellcheck disable=SC2086
  mmdebstrap $ROOT_MAKING \
    --aptopt='Acquire::Check-Valid-Until "false"' \
    --customize-hook='copy-in "'"$SRC"'/scripts/setup.sh" "'"$SRC"'/scripts/lib" /root' \
    --customize-hook='chroot "$1" bash /root/setup.sh --test' \
    --customize-hook='chroot "$1" apt-get clean' \
    "$suite" "$tmp" "$MIRROR" >"$CACHE/roots/$release.log" 2>&1 || {
      tail -n 40 "$CACHE/roots/$release.log" >&2
      rm -rf "$tmp"
      flock -u "$lock"
      echo "releases: the $release root could not be made (log: $CACHE/roots/$release.log)" >&2
      return 1
    }
  touch "$tmp/.made"
  # Roots of this release made from something older go.
  find "$CACHE/roots" -maxdepth 1 -name "$release-*" ! -name "$release-$key" -exec rm -rf {} +
  mv "$tmp" "$root"
  flock -u "$lock"
  log "the $release root made in $((SECONDS - start)) s" >&2
  echo "$root"
}

# Builds with warnings as errors and runs the plain suite.
run_release() {
  local release=$1 root start=$SECONDS
  root=$(root_of "$release") || return 1
  log "$release: $(in_root "$root" "$release" sh -c '. /etc/os-release; echo "$PRETTY_NAME"; gcc --version | head -n1; pkg-config --modversion sdl2 SDL2_mixer | tr "\n" " "')"
  # What the set-up gained since the root was made (usually nothing), from the archive.
  # (Each step says itself when it fails: errexit does not hold in a function called with ||.)
  ROOT_NETWORK=1 in_root "$root" "$release" bash -c 'cd /src && bash scripts/setup.sh --test' || return 1
  in_root "$root" "$release" bash -euc '
    release=$1
    cd /src
    cmake -S . -B "build-$release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAKERA_WERROR=ON \
      -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
    cmake --build "build-$release" -j "$JOBS"
    cd "build-$release"
    # A test that fails is run once more before the release counts as failed: the
    # package test failed once in six runs on unstable (its window never came) and passed
    # on every run since; a real fault fails both times.
    ctest --output-on-failure -j "$JOBS" --repeat until-pass:2
  ' run "$release" || { log "$release: FAILED after $((SECONDS - start)) s"; return 1; }
  log "$release: passed in $((SECONDS - start)) s"
}

if [ "${1:-}" = "--roots" ]; then
  shift
  [ $# -gt 0 ] || set -- debian13 unstable
  for r in "$@"; do root_of "$r" >/dev/null; done
  exit
fi
if [ "${1:-}" = "--shell" ] || [ "${1:-}" = "--run" ]; then
  what=$1 release=${2:?usage: scripts/releases.sh --shell RELEASE | --run RELEASE COMMAND...}
  shift 2
  root=$(root_of "$release")
  if [ "$what" = --shell ]; then
    ROOT_NETWORK=1 in_root "$root" "$release" bash -c 'cd /src && exec bash -i'
  else
    ROOT_NETWORK=1 in_root "$root" "$release" bash -c 'cd /src && exec "$@"' run "$@"
  fi
  exit
fi

releases=("$@")
[ ${#releases[@]} -gt 0 ] || releases=(debian13 unstable)
for r in "${releases[@]}"; do suite_of "$r" >/dev/null; done
# Every release is tried, so that one run shows them all; the status says whether all passed.
failed=()
for r in "${releases[@]}"; do run_release "$r" || failed+=("$r"); done
if [ ${#failed[@]} -gt 0 ]; then
  echo "releases: FAILED on ${failed[*]}" >&2
  exit 1
fi
