#!/usr/bin/env bash
# Runs the autopilot in a throw-away data folder. With --expect-fail first, the run must exit 1
# and report the level as failed by running out of time; otherwise its own exit status stands.
set -u
bin=$1; shift
expect_fail=0
if [ "${1:-}" = "--expect-fail" ]; then expect_fail=1; shift; fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
out=$("$bin" --headless --data-dir "$dir" --autopilot "$@" 2>"$dir/stderr")
status=$?
echo "$out"
if [ $expect_fail = 0 ]; then exit $status; fi
if [ $status -ne 1 ]; then echo "expected exit 1, got $status"; cat "$dir/stderr"; exit 1; fi
if ! grep -q "FAILED.*(time up)" <<<"$out"; then echo "no level reported failed in time"; exit 1; fi
echo "failed as expected"
