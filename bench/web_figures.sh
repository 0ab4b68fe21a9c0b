#!/usr/bin/env bash
# What the page of the browser build in out/web/ (scripts/web builds it) downloads, gzip -9;
# the goal is 3.5 MB together.
set -euo pipefail
cd "$(dirname "$0")/.."
web=out/web
total=0
for f in sneaky-stink.wasm sneaky-stink.js sneaky-stink.data; do
    raw=$(stat -c %s "$web/$f")
    packed=$(gzip -9 -c "$web/$f" | wc -c)
    total=$((total + packed))
    printf '%-20s %9d bytes, %9d gzipped\n' "$f" "$raw" "$packed"
done
printf '%-20s %30d gzipped (%.2f MB)\n' "together" "$total" "$(echo "$total / 1000000" | bc -l)"
