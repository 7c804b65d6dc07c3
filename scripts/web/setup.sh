#!/usr/bin/env bash
# Installs what the browser build and its test need: Debian's emscripten, chromium, and the
# source entries `apt-get source` reads (added as a file of their own; existing apt files are
# left as they are). Idempotent.
set -euo pipefail

PACKAGES=(emscripten chromium dpkg-dev cmake ninja-build python3 gzip)
SRC_LIST=/etc/apt/sources.list.d/kakera-web-src.sources

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

need_update=0
# Source entries: the same archives, suites, components and key as the binary entries.
if ! apt-cache showsrc libsdl2 >/dev/null 2>&1 || [ -z "$(apt-cache showsrc libsdl2 2>/dev/null)" ]; then
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    [ "$f" = "$SRC_LIST" ] && continue
    grep -q 'debian' "$f" || continue
    # deb822 stanzas: keep each stanza that lists the binary type, typed as sources.
    awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[^\n]*deb([ \n]|$)/ {sub(/Types:[^\n]*/, "Types: deb-src"); print}' "$f" >>"$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    # One-line format: turn each "deb" line into a "deb-src" stanza.
    grep -E '^deb[[:space:]]' /etc/apt/sources.list | grep debian | while read -r _ rest; do
      opts=""; if [[ "$rest" == \[* ]]; then opts="${rest%%]*}"; opts="${opts#[}"; rest="${rest#*] }"; fi
      read -r uri suite comps <<<"$rest"
      printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n' "$uri" "$suite" "$comps" >>"$tmp"
      key=$(sed -n 's/.*signed-by=\([^ ]*\).*/\1/p' <<<"$opts")
      [ -n "$key" ] && printf 'Signed-By: %s\n' "$key" >>"$tmp"
      printf '\n' >>"$tmp"
    done
  fi
  if [ ! -s "$tmp" ]; then
    echo "web setup: no Debian archive entries found to copy as source entries" >&2
    rm -f "$tmp"; exit 1
  fi
  echo "web setup: adding source entries in $SRC_LIST"
  $SUDO install -m 644 "$tmp" "$SRC_LIST"
  rm -f "$tmp"
  need_update=1
fi

# shellcheck source=../lib/apt.sh
source "$(dirname "$0")/../lib/apt.sh"
if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  apt_get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "web setup: installing ${missing[*]}"
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi
