#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the unit tests in a normal build,
# again in an AddressSanitizer + UndefinedBehaviorSanitizer build, and the end-to-end tests
# in a real window under Xvfb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/install-deps.sh"

echo "== normal build"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DACU_WERROR=ON >/dev/null
cmake --build "$root/build" -j"$jobs"
ctest --test-dir "$root/build" --output-on-failure -j"$jobs" -LE e2e

echo "== sanitizer build"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DACU_WERROR=ON \
  -DACU_SANITIZE=ON -DACU_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-asan" --target unit_tests -j"$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j"$jobs" -LE e2e

if ctest --test-dir "$root/build" -N -L e2e | grep -q "Total Tests: [1-9]"; then
  echo "== end-to-end tests"
  ctest --test-dir "$root/build" --output-on-failure -j"$jobs" -L e2e
fi

echo "== release package"
"$root/scripts/release-checks.sh"
