#!/usr/bin/env bash
# Runs one scenario script against the headless game in a throw-away data folder.
set -u
bin=$1; script=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$bin" --headless --data-dir "$dir" --script "$script"
