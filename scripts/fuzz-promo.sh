#!/usr/bin/env bash
# Runs the promotion feed fuzz target for SECONDS (default 600) from the sample feeds in
# tests/fuzz/promo-feed-seeds. Inputs it finds are kept in build-fuzz/promo-corpus, crashes in
# build-fuzz/promo-crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
out=build-fuzz
mkdir -p "$out/promo-corpus" "$out/promo-crashes"
exec "$out/bin/promo_feed_fuzz" -max_total_time="$seconds" -max_len=1048576 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$out/promo-crashes/" \
    "$out/promo-corpus" tests/fuzz/promo-feed-seeds
