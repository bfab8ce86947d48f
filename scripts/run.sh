#!/usr/bin/env bash
# Installs what is missing, builds the program with its pictures and sounds, and starts it in
# its folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target acu-wiring -j"$(nproc)"
cd "$root/build/run"
exec ./acu-wiring "$@"
