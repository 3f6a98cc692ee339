#!/usr/bin/env bash
# Starts the game: the window where a display is available, the headless demo otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
exec build/bin/rallybus "$@"
