#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the unit tests in a normal build,
# again in an AddressSanitizer + UndefinedBehaviorSanitizer build, and the end-to-end tests
# in a real window under Xvfb; last a soak run and the fuzz targets on sanitizer builds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/install-deps.sh"

echo "== rooms"
"$root/scripts/check-rooms.sh"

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

# ----- reliability: soak and fuzzing, on the sanitizer build ------------------------------
echo "== soak (sanitizer build)"
cmake --build "$root/build-asan" --target acu_soak -j"$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  "$root/build-asan/tests/acu_soak" --events 20000 --seed "${ACU_SOAK_SEED:-1}"

echo "== fuzzing (libFuzzer, sanitizer build)"
cmake -S "$root/fuzz" -B "$root/build-fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$root/build-fuzz" -j"$jobs"
fuzz_work="$(mktemp -d)"
for target in picture sound lesson state exercise set results; do
  # Seeds: the program's own files and the inputs kept in the repository; what the run finds
  # goes to a scratch folder.
  mkdir -p "$fuzz_work/$target-seeds" "$fuzz_work/$target-found"
  if [ "$target" = picture ]; then
    find "$root/build-asan/run/Images" -maxdepth 1 -type f -size -64k -exec cp {} "$fuzz_work/$target-seeds/" \;
  elif [ "$target" = lesson ]; then
    cp "$root"/lessons/*.json "$fuzz_work/$target-seeds/"
  elif [ "$target" = state ]; then
    cp "$root"/tests/fixtures/states/*.acu-state "$fuzz_work/$target-seeds/"
  elif [ "$target" = exercise ]; then
    cp "$root"/assets/exercises/*.json "$fuzz_work/$target-seeds/"
  elif [ "$target" = set ]; then
    cp "$root"/assets/sets/*.json "$fuzz_work/$target-seeds/"
  elif [ "$target" = results ]; then
    cp "$root"/tests/fixtures/results/*.csv "$fuzz_work/$target-seeds/"
  else
    find "$root/build-asan/run" -maxdepth 1 -type f -iname '*.wav' -exec cp {} "$fuzz_work/$target-seeds/" \;
  fi
  corpora=("$fuzz_work/$target-found" "$fuzz_work/$target-seeds")
  [ -d "$root/fuzz/corpus/$target" ] && corpora+=("$root/fuzz/corpus/$target")
  status=0
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    "$root/build-fuzz/${target}_fuzz" -max_total_time=60 -max_len=32768 -rss_limit_mb=2048 \
    -timeout=10 -artifact_prefix="$root/build-fuzz/$target-" -print_final_stats=1 \
    "${corpora[@]}" >"$fuzz_work/$target.log" 2>&1 || status=$?
  grep -E "^(stat::number_of_executed_units|stat::new_units_added|Done)" "$fuzz_work/$target.log" || true
  if [ "$status" -ne 0 ]; then
    # A finding: the report, and the input saved beside the build (crash-, timeout-, oom-...).
    tail -n 60 "$fuzz_work/$target.log" >&2
    echo "fuzzing $target found a fault (status $status); input saved as $root/build-fuzz/$target-*" >&2
    exit 1
  fi
done
rm -rf "$fuzz_work"
