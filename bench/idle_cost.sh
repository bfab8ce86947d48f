#!/usr/bin/env bash
# The program's idle cost against a bare Qt program that shows a 943 x 642 picture every 70 ms
# (bench/IdleBaseline.cpp). Both run in turn under one private X server, ROUNDS times each,
# interleaved; each run settles for 2 s, then its CPU time (user + system, all threads) is
# read from /proc over SECONDS. Prints every run's share of one core, every round's ratio and
# the median ratio. Other load on the machine adds noise: compare the spread of the rounds.
#
# Usage: bench/idle_cost.sh [BUILD_DIR [ROUNDS [SECONDS]]]
#   ACU_PROGRAM   the program to measure (default BUILD_DIR/run/acu-wiring); it runs in its
#                 own folder, which must hold its pictures and sounds
#   ACU_ARGS      extra arguments for it
set -euo pipefail

build="$(cd "${1:-build}" && pwd)"
rounds="${2:-3}"
seconds="${3:-20}"
program="${ACU_PROGRAM:-$build/run/acu-wiring}"
baseline="$build/bench/idle_baseline"
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
[ -x "$baseline" ] || { echo "no baseline at $baseline (build the target idle_baseline)" >&2; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/acu-idle.XXXXXX")"
xvfb_pid=""
run_pid=""
cleanup() {
  # A killed process's wait fails; the folder must still go.
  set +e
  [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null && wait "$run_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=bench/private_display.sh
source "$(dirname "$0")/private_display.sh"
start_private_display
quiet_session

ticks_per_second="$(getconf CLK_TCK)"
# User plus system time of a process, in clock ticks (fields 14 and 15 of /proc/PID/stat,
# counted after the command name, which may hold spaces).
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

# Runs one program for the measured window; prints its share of one core in percent.
measure() {
  local folder="$1"
  shift
  # shellcheck disable=SC2086
  (cd "$folder" && exec "$@") >"$work/run.log" 2>&1 &
  run_pid=$!
  sleep 2
  kill -0 "$run_pid" 2>/dev/null || { echo "$1 ended early:" >&2; cat "$work/run.log" >&2; exit 1; }
  local before after
  before="$(cpu_ticks "$run_pid")"
  sleep "$seconds"
  after="$(cpu_ticks "$run_pid")"
  kill "$run_pid" 2>/dev/null || true
  wait "$run_pid" 2>/dev/null || true
  run_pid=""
  awk -v ticks=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" \
    'BEGIN { printf "%.2f\n", 100 * ticks / hz / s }'
}

ratios=()
for ((round = 1; round <= rounds; round++)); do
  # Alternate which one goes first, so that a drift in the machine's load evens out.
  if ((round % 2)); then
    base="$(measure "$(dirname "$baseline")" "$baseline")"
    # shellcheck disable=SC2086
    prog="$(measure "$(dirname "$program")" "$program" ${ACU_ARGS:-})"
  else
    # shellcheck disable=SC2086
    prog="$(measure "$(dirname "$program")" "$program" ${ACU_ARGS:-})"
    base="$(measure "$(dirname "$baseline")" "$baseline")"
  fi
  ratio="$(awk -v p="$prog" -v b="$base" 'BEGIN { printf "%.2f", (b > 0) ? p / b : 0 }')"
  ratios+=("$ratio")
  printf 'round %d: program %s %%, baseline %s %% of a core, ratio %s\n' \
    "$round" "$prog" "$base" "$ratio"
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '
  { r[NR] = $1 }
  END { printf "ratio: median %s, range %s .. %s over %d rounds\n", r[int((NR + 1) / 2)], r[1], r[NR], NR }'
