#!/usr/bin/env bash
# Starts the game in its window when there is a display. Without one it plays the headless demo
# script, which prints what a player would see at each step.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
    exec build/bin/rallybus "$@"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/rallybus
fi
echo "no display: playing the headless demo instead of opening the window"
exec build/bin/rallybus --headless --script scripts/demo.scn
