#!/usr/bin/env bash
# The configure-time link check: a backend with a clean link list configures; one that reaches
# the SDK library through a middle library stops the configure and names the path.
set -u
cmake=$1
src=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
configure() {
    "$cmake" -S "$src/tests/fixtures/link-check" -B "$dir/$1" -DRB_SOURCE_DIR="$src" \
        -DRB_STRAY_LINK="$1" >"$dir/$1.log" 2>&1
}
configure OFF || fail "a clean link list was refused: $(cat "$dir/OFF.log")"
configure ON && fail "a backend linking the SDK was let through"
grep -q "rb_desktop -> rb_middle -> rb_sdk" "$dir/ON.log" || fail "no link path named: $(cat "$dir/ON.log")"
echo "link check held"
