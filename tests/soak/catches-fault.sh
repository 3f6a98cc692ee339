#!/usr/bin/env bash
# The soak player must fail a run whose ads never end, write its replay, and the game's script
# runner must accept that replay.
set -u
soak=$1; game=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$soak" --seed 3 --seconds 300 --fault ads-never-end --replay-out "$dir/replay.scn" > "$dir/out.txt"
status=$?
cat "$dir/out.txt"
if [ "$status" -ne 1 ]; then
    echo "expected the soak run to fail with status 1, got $status"
    exit 1
fi
grep -q "FAILED: never more than 30 s without a way out" "$dir/out.txt" ||
    { echo "expected the way-out check to fail"; exit 1; }
[ -s "$dir/replay.scn" ] || { echo "no replay written"; exit 1; }
mkdir "$dir/data"
"$game" --headless --data-dir "$dir/data" --script "$dir/replay.scn" > "$dir/replay-out.txt"
status=$?
tail -n 3 "$dir/replay-out.txt"
if [ "$status" -ne 0 ]; then
    echo "the runner did not accept the replay (status $status)"
    exit 1
fi
grep -q "soak failure point" "$dir/replay-out.txt" || { echo "the replay stopped early"; exit 1; }
