#!/usr/bin/env bash
# Builds the SDL2 family and FreeType for WebAssembly from Debian's source packages, once, into
# a cache: build-libs.sh <cache folder> [package...] (all of them when none is named; SDL2
# comes before the others, which need it). Each library is installed into <cache>/prefix and marked
# done with a stamp file, so later runs (and an interrupted run) skip what is already built.
set -euo pipefail

CACHE=${1:?usage: build-libs.sh <cache folder> [package...]}
shift
ONLY=" $* "
mkdir -p "$CACHE"
CACHE=$(cd "$CACHE" && pwd)
PREFIX=$CACHE/prefix
SRC=$CACHE/src
JOBS=${JOBS:-2}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$PREFIX" "$SRC"

# Debian source package, the folder it unpacks into (prefix), and the CMake options.
build_one() {
  local pkg=$1 dirglob=$2; shift 2
  local stamp=$PREFIX/.built-$pkg
  [ -f "$stamp" ] && return 0
  [ "$ONLY" != "  " ] && [[ "$ONLY" != *" $pkg "* ]] && return 0
  local dir
  dir=$(ls -d "$SRC"/$dirglob 2>/dev/null | head -n 1 || true)
  if [ -z "$dir" ]; then
    echo "web libs: fetching the source of $pkg"
    (cd "$SRC" && apt-get source -qq "$pkg" >/dev/null 2>&1) || (cd "$SRC" && apt-get source "$pkg")
    dir=$(ls -d "$SRC"/$dirglob | head -n 1)
  fi
  echo "web libs: building $pkg"
  local start=$SECONDS
  rm -rf "$CACHE/build-$pkg"
  emcmake cmake -S "$dir" -B "$CACHE/build-$pkg" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    "$@" >"$CACHE/build-$pkg.log" 2>&1 || { tail -n 40 "$CACHE/build-$pkg.log"; exit 1; }
  cmake --build "$CACHE/build-$pkg" -j "$JOBS" >>"$CACHE/build-$pkg.log" 2>&1 || { tail -n 40 "$CACHE/build-$pkg.log"; exit 1; }
  cmake --install "$CACHE/build-$pkg" >>"$CACHE/build-$pkg.log" 2>&1 || { tail -n 40 "$CACHE/build-$pkg.log"; exit 1; }
  rm -rf "$CACHE/build-$pkg"
  echo "web libs: $pkg built in $((SECONDS - start)) s"
  touch "$stamp"
}

build_one libsdl2 'libsdl2-2*' \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL2_DISABLE_SDL2MAIN=ON

build_one freetype 'freetype-2*' \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON

# PNG only, through the bundled loader (no libpng, no zlib).
build_one libsdl2-image 'libsdl2-image-2*' \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF

# Ogg through the bundled stb_vorbis, MP3 through the bundled dr_mp3, WAVE kept; nothing else.
build_one libsdl2-mixer 'libsdl2-mixer-2*' \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVE=ON

build_one libsdl2-ttf 'libsdl2-ttf-2*' \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
