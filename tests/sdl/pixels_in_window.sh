#!/usr/bin/env bash
# The batched-drawing pixel test once more with the accelerated renderer, in a
# window under an X display of its own (OpenGL; llvmpipe on a machine without a GPU).
# Then the renderer's choice by the machine's graphics device, which needs X11 too.
# Usage: pixels_in_window.sh PATH_TO_sdl_test_sdl_batched_drawing PATH_TO_sdl_test_sdl_faults
set -euo pipefail
E2E_NAME=pixels_in_window
source "$(dirname "$0")/../e2e/lib/x11.sh"
start_xvfb || exit 1
KAKERA_PIXEL_TEST_WINDOW=1 SDL_AUDIODRIVER=dummy "${1:?usage: pixels_in_window.sh TEST_BINARY FAULTS_BINARY}"
KAKERA_X11_TESTS=1 SDL_AUDIODRIVER=dummy "${2:?usage: pixels_in_window.sh TEST_BINARY FAULTS_BINARY}" \
  --gtest_filter="SdlRendererChoice.*"
