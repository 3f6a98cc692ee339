#!/usr/bin/env bash
# Starts the game. Until the desktop window exists this plays the headless demo script, which
# prints what a player would see at each step.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -gt 0 ]; then
    exec build/bin/rallybus "$@"
fi
demo_data=$(mktemp -d)
trap 'rm -rf "$demo_data"' EXIT
build/bin/rallybus --headless --data-dir "$demo_data" --script scripts/demo.scn
