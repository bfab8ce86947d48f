#!/usr/bin/env bash
# Records the whole-frame fixtures (tests/fixtures/frames/*.png) from the present build. Run it
# only when the art or the diagram changes on purpose, look at the new frames, and say so in
# the commit.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target unit_tests
ACU_RECORD_FRAMES=1 QT_QPA_PLATFORM=offscreen \
  "$build/tests/unit_tests" --gtest_filter='FrameFixtureTest.*'
git -C "$root" status --short tests/fixtures/frames
