# apt_get ARGS...: apt-get as root (through sudo otherwise) that waits for a package
# manager someone else holds (a fresh desktop runs its automatic updates for minutes
# after boot) instead of giving up: dpkg's lock through apt's own timeout, the package
# lists' lock (which that timeout does not cover everywhere) by trying again.
# KAKERA_APT_LOCK_SECONDS bounds the wait (default an hour).
apt_get() {
  local sudo="" deadline=$((SECONDS + ${KAKERA_APT_LOCK_SECONDS:-3600})) log said=0
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  log=$(mktemp)
  while :; do
    if DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout="${KAKERA_APT_LOCK_SECONDS:-3600}" "$@" 2>"$log"; then
      cat "$log" >&2; rm -f "$log"; return 0
    fi
    if grep -q "Could not get lock\|Unable to lock" "$log" && [ $SECONDS -lt $deadline ]; then
      [ $said = 1 ] || echo "setup: the package manager is busy (another apt or an automatic update); waiting" >&2
      said=1
      sleep 10
      continue
    fi
    cat "$log" >&2; rm -f "$log"; return 1
  done
}
