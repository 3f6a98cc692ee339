#!/usr/bin/env bash
# Runs a command on a virtual X display of its own. Where none can start it says why and exits
# 77, which the test runner counts as skipped.
set -u
screen='-screen 0 1280x720x24'
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "skipped: xvfb-run is not installed (scripts/install-deps.sh installs xvfb and xauth)"
    exit 77
fi
if ! xvfb-run -a -s "$screen" true >/dev/null 2>&1; then
    echo "skipped: no virtual X server could start here"
    exit 77
fi
exec xvfb-run -a -s "$screen" "$@"
