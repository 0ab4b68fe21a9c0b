#!/usr/bin/env bash
# Figures of the browser build in out/web/ (scripts/web builds it):
#   bench/web_figures.sh           what the page downloads, gzip -9 (the goal: 3.5 MB together)
#   bench/web_figures.sh --time    also the first frame at 390x844 (median of 5) and the level
#                                  bot's 600 s headless run, in headless chromium and natively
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
[ "${1:-}" = --time ] || exit 0

port=${PORT:-8765}
(cd "$web" && exec python3 -c 'import http.server, sys
http.server.SimpleHTTPRequestHandler.extensions_map[".wasm"] = "application/wasm"
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args): pass
http.server.test(HandlerClass=Quiet, bind="127.0.0.1", port=int(sys.argv[1]))' "$port" \
    >/dev/null 2>&1) &
server=$!
trap 'kill $server' EXIT
sleep 1

# The page logs its own timings to the console; chromium copies the console to stderr.
page() {
    local profile
    profile=$(mktemp -d)
    timeout 300 chromium --headless=new --use-angle=swiftshader --enable-unsafe-swiftshader \
        --no-sandbox --disable-background-networking --disable-component-update --disable-sync \
        --no-first-run --user-data-dir="$profile" --window-size=390,844 --enable-logging=stderr \
        --virtual-time-budget="$2" --dump-dom "http://127.0.0.1:$port/$1" 2>&1 >/dev/null |
        sed -n 's/.*"\(sneaky-stink: [^"]*\)".*/\1/p'
    rm -rf "$profile"
}
echo "first frame after navigation, five loads:"
for i in 1 2 3 4 5; do
    page "" 20000 | sed -n 's/.*first frame at \([0-9.]*\) ms.*/\1/p'
done | sort -n | tee /dev/stderr | sed -n 3p | sed 's/^/median ms: /'
run="--headless --scene 1 --bot win --seed 7 --seconds 600 --prefs :memory:"
echo "the level bot's 600 s of level 1:"
page "?args=${run// /%20}" 600000 | sed -n 's/.*exited with code .* after \([0-9.]*\) ms.*/browser ms: \1/p'
native=build/sneaky-stink
if [ -x "$native" ]; then
    start=$(date +%s%N)
    $native $run >/dev/null 2>&1
    echo "native ms: $((($(date +%s%N) - start) / 1000000)) ($native)"
fi
