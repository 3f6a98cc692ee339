#!/usr/bin/env bash
# Ride files through the program: a recorded ride replays within its tolerance; a ride file cut
# short, bit-flipped or of a newer version is refused with a clear error and changes nothing;
# a SIGKILL during a level leaves the rides of the levels finished before it whole.
set -u
bin=$1
dir=$(mktemp -d)
trap 'kill -9 $pid 2>/dev/null; rm -rf "$dir"' EXIT
pid=
fail() { echo "FAILED: $*"; exit 1; }

run() { "$bin" --headless --data-dir "$dir/data" "$@" 2>>"$dir/stderr"; }

# A recorded ride replays.
run --autopilot --level 1 --traffic on --seed 3 >"$dir/out" || fail "the autopilot run failed: $(cat "$dir/out")"
ride=$dir/data/rides/level01.ride
[ -s "$ride" ] || fail "no ride kept for level 1"
out=$(run --replay "$ride"); status=$?
echo "$out"
[ $status -eq 0 ] || fail "the replay did not match (exit $status)"
grep -q "the ride matches" <<<"$out" || fail "no match reported"

# Broken copies: a clear error, exit 2, and nothing in the data folder changes.
size=$(stat -c %s "$ride")
head -c $((size / 2)) "$ride" >"$dir/cut.ride"
cp "$ride" "$dir/flipped.ride"
printf '\xff' | dd of="$dir/flipped.ride" bs=1 seek=$((size / 2)) conv=notrunc status=none
cp "$ride" "$dir/future.ride"
printf '\x09' | dd of="$dir/future.ride" bs=1 seek=8 conv=notrunc status=none
before=$(cd "$dir/data" && find . -type f ! -name rallybus.log ! -name events.jsonl -exec md5sum {} + | sort)
for f in cut flipped future; do
    out=$(run --replay "$dir/$f.ride"); status=$?
    echo "$f: $out"
    [ $status -eq 2 ] || fail "$f: expected exit 2, got $status"
    case $f in
        cut) grep -q "cut short" <<<"$out" || fail "$f: unclear error" ;;
        flipped) grep -q "checksum" <<<"$out" || fail "$f: unclear error" ;;
        future) grep -q "version 9 is newer" <<<"$out" || fail "$f: unclear error" ;;
    esac
done
after=$(cd "$dir/data" && find . -type f ! -name rallybus.log ! -name events.jsonl -exec md5sum {} + | sort)
[ "$before" = "$after" ] || fail "a refused replay changed the data folder"

# SIGKILL in the middle of a later level: the finished rides stay whole.
rm -rf "$dir/data"
"$bin" --headless --data-dir "$dir/data" --autopilot --all-levels --traffic on >"$dir/all" 2>/dev/null &
pid=$!
for _ in $(seq 1 600); do
    grep -q "^level  2" "$dir/all" 2>/dev/null && break
    sleep 0.05
done
grep -q "^level  2  completed" "$dir/all" || fail "level 2 was not completed: $(cat "$dir/all")"
sleep 0.3
kill -9 $pid
wait $pid 2>/dev/null
grep -q "^autopilot:" "$dir/all" && fail "the run ended before it could be killed"
for l in 01 02; do
    out=$(run --replay "$dir/data/rides/level$l.ride"); status=$?
    echo "after the kill, level $l: $out"
    [ $status -eq 0 ] || fail "the ride of level $l did not survive the kill (exit $status)"
done
echo "ride checks held"
