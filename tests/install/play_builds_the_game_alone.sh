#!/usr/bin/env bash
# scripts/play on a fresh clone: builds the game's own target, not the tests and benchmarks, then
# starts that game with the arguments given. CMake and the game are stand-ins that log their calls.
set -euo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/clone/scripts" "$root/bin"
cp "$source/scripts/play" "$source/scripts/build" "$root/clone/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$root/clone/scripts/install-deps"
cat >"$root/bin/cmake" <<STUB
#!/bin/sh
echo "cmake \$*" >>"$root/calls"
if [ "\$1" = --build ]; then
    mkdir -p "\$2"
    printf '#!/bin/sh\necho "game \$@" >>"$root/calls"\n' >"\$2/sneaky-stink"
    chmod +x "\$2/sneaky-stink"
fi
STUB
chmod +x "$root/bin/cmake" "$root/clone/scripts/install-deps"
PATH="$root/bin:$PATH" "$root/clone/scripts/play" --scene 2
build=$(grep '^cmake --build' "$root/calls")
grep -q -- '--target sneaky-stink' <<<"$build" ||
    { echo "scripts/play builds more than the game: $build"; exit 1; }
grep -qx 'game --scene 2' "$root/calls" ||
    { echo "the game did not start with its arguments:"; cat "$root/calls"; exit 1; }
echo "scripts/play built the game alone and started it"
