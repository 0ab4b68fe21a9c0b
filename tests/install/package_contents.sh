#!/usr/bin/env bash
# Builds the Debian package and checks what it holds and what it asks for.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/sneaky-stink_*.deb)
files=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in ./usr/bin/sneaky-stink ./usr/share/sneaky-stink/assets/scenes/build.json \
    ./usr/share/sneaky-stink/assets/scenes/Level1.json ./usr/share/sneaky-stink/assets/audio/win.wav \
    ./usr/share/applications/sneaky-stink.desktop ./usr/share/icons/hicolor/48x48/apps/sneaky-stink.png \
    ./usr/share/doc/sneaky-stink/copyright ./usr/share/man/man6/sneaky-stink.6.gz; do
    grep -qx -- "$f" <<<"$files" || { echo "missing from the package: $f"; exit 1; }
done
if grep -q -- "settings.json" <<<"$files"; then echo "a developer's settings file is packaged"; exit 1; fi
depends=$(dpkg-deb --field "$deb" Depends)
for d in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0 libfreetype6 libbullet librecast1 \
    fonts-dejavu-core fonts-noto-color-emoji; do
    grep -q -- "$d" <<<"$depends" || { echo "Depends lacks $d: $depends"; exit 1; }
done
[ "$(dpkg-deb --field "$deb" Section)" = games ] || { echo "not in the games section"; exit 1; }
echo "$(basename "$deb"): $depends"
