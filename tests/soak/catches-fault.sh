#!/usr/bin/env bash
# A soak run against a deliberately broken setup must fail on the named check and write a
# replay; the game's script runner must carry that replay out to the failure point, where the
# replay's expectations of what was on screen hold.
# Usage: catches-fault.sh SOAK GAME FAULT "CHECK TEXT"
set -u
soak=$1; game=$2; fault=$3; check=$4
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$soak" --seed 3 --seconds 300 --fault "$fault" --replay-out "$dir/replay.scn" > "$dir/out.txt"
status=$?
grep -a "rallybus_soak\|^  " "$dir/out.txt"
if [ "$status" -ne 1 ]; then
    echo "expected the soak run to fail with status 1, got $status"
    exit 1
fi
grep -q "FAILED: $check" "$dir/out.txt" || { echo "expected the check \"$check\" to fail"; exit 1; }
[ -s "$dir/replay.scn" ] || { echo "no replay written"; exit 1; }
mkdir "$dir/data"
"$game" --headless --data-dir "$dir/data" --script "$dir/replay.scn" > "$dir/replay-out.txt"
status=$?
grep -a "replay.scn\|FAILED\|soak failure point" "$dir/replay-out.txt"
if [ "$status" -ne 0 ]; then
    echo "the runner did not carry out the replay (status $status)"
    exit 1
fi
grep -q "soak failure point" "$dir/replay-out.txt" || { echo "the replay stopped early"; exit 1; }
