#!/bin/sh
# Starts the installed game; the game finds its pictures, sounds and tables beside its binary.
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/kakera/kakera" "$@"
