#!/usr/bin/env bash
# Makes the README's picture again: builds what the end-to-end test of the rest state needs,
# runs it (the program under Xvfb, at rest), and copies its screenshot to docs/screenshot.png.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target acu-wiring e2e_pixels e2e_cursor_name
rm -f "$root/build/screenshot.png"
ctest --test-dir "$root/build" --output-on-failure -R '^e2e_startup_rest$'
mkdir -p "$root/docs"
cp "$root/build/screenshot.png" "$root/docs/screenshot.png"
echo "docs/screenshot.png written"
