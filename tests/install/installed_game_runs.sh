#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays level 1 headless with the installed
# copy from an unrelated folder: it must find its own assets, not the source tree's.
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/prefix" >/dev/null
mkdir "$root/elsewhere"
cd "$root/elsewhere"
# A wrong variable must not win over the installed copy's own assets.
SNEAKY_STINK_ASSETS=/nonexistent "$root/prefix/bin/sneaky-stink" --headless --scene 1 \
    --seconds 3 --prefs :memory: --trace "$root/trace.jsonl"
grep -q '"scene":{"index":1,"name":"Level1"}' "$root/trace.jsonl" ||
    { echo "the final state does not show level 1:"; tail -1 "$root/trace.jsonl"; exit 1; }
for f in share/sneaky-stink/assets/scenes/build.json share/applications/sneaky-stink.desktop \
    share/icons/hicolor/256x256/apps/sneaky-stink.png share/doc/sneaky-stink/copyright \
    share/man/man6/sneaky-stink.6.gz share/metainfo/sneaky-stink.metainfo.xml; do
    [ -f "$root/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
[ ! -e "$root/prefix/share/sneaky-stink/assets/config/settings.json" ] ||
    { echo "a developer's settings file was installed"; exit 1; }


# Without its assets the installed game says so and exits 2 rather than opening a blank window.
mv "$root/prefix/share/sneaky-stink/assets" "$root/moved-assets"
set +e
out=$(SNEAKY_STINK_ASSETS="$root/nowhere" SDL_VIDEODRIVER=offscreen "$root/prefix/bin/sneaky-stink" \
    --prefs :memory: 2>&1)
code=$?
set -e
[ $code -eq 2 ] && grep -q "nowhere/scenes/build.json" <<<"$out" ||
    { echo "missing assets gave exit $code: $out"; exit 1; }
echo "installed copy ran level 1 from another folder and refused to start without assets"
