#!/usr/bin/env bash
# Runs the data-file fuzz target for SECONDS (default 600) from a seed corpus made of the shipped
# files, the test fixtures and tests/fuzz/regressions. The first byte of an input picks the file
# (see tests/fuzz).
# Inputs it finds are kept in build-fuzz/corpus, crashes in build-fuzz/crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
out=build-fuzz
mkdir -p "$out/seed" "$out/corpus" "$out/crashes"
seed() {  # seed PICK FILE
    { printf "\\$(printf '%03o' "$1")"; cat "$2"; } >"$out/seed/$1-$(basename "$2")"
}
seed 0 data/city.json
seed 1 data/levels.json
for f in tests/fixtures/layout/city*.json; do seed 0 "$f"; done
for f in tests/fixtures/layout/levels*.json; do seed 2 "$f"; done
# Inputs that once broke the readers.
cp tests/fuzz/regressions/* "$out/seed/"
exec "$out/bin/layout_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/crashes/" \
    -dict=tests/fuzz/layout.dict \
    "$out/corpus" "$out/seed"
