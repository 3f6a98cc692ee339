#!/usr/bin/env bash
# Starts the game in its window when there is a display. Without one the autopilot plays level 1
# headless and prints its line.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
    exec build/bin/rallybus "$@"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/rallybus
fi
echo "no display: the autopilot plays level 1 headless instead of opening the window"
exec build/bin/rallybus --headless --autopilot --level 1
