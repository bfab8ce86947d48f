#!/usr/bin/env bash
# The program's start-up cost against a bare Qt program that shows a 943 x 642 picture
# (bench/IdleBaseline.cpp), and beside it against the floor of any Qt window with menus and
# text: the same picture with 25 lines of text in a main window with a menu bar and a status
# bar (IdleBaseline --window). All three run in turn under one private X server, RUNS times
# each, interleaved, after one unmeasured warm-up run each (so that no measured run reads its
# files from a cold disk). For every run it measures
#   - mapped: milliseconds from starting the process until its window is mapped, taken from
#     the X server's MapNotify event as an event watcher (xev) reports it: no polling, so the
#     measurement takes no processor time from the program it measures;
#   - resident: VmRSS of the process 3 s after its start (with the anonymous, file-backed and
#     shared-memory parts beside it).
# Prints every run, the medians and the ratios program / baseline and program / window floor.
# Other load on the machine adds noise: compare the spread of the runs.
#
# Usage: bench/startup_cost.sh [BUILD_DIR [RUNS]]
#   ACU_PROGRAM   the program to measure (default BUILD_DIR/run/acu-wiring); it runs in its
#                 own folder, which must hold its pictures and sounds
#   ACU_ARGS      extra arguments for it
#   ACU_TITLE     its window's title (default the program's own)
set -euo pipefail

build="$(cd "${1:-build}" && pwd)"
runs="${2:-7}"
program="${ACU_PROGRAM:-$build/run/acu-wiring}"
baseline="$build/bench/idle_baseline"
program_title="${ACU_TITLE:-Orvelle Tarnwick 1 ACU Wiring}"
baseline_title="Idle baseline"
floor_title="Idle baseline window"
resident_after_us=3000000
map_timeout_us=30000000
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "RUNS must be a positive whole number, not '$runs'" >&2; exit 1; }
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
[ -x "$baseline" ] || { echo "no baseline at $baseline (build the target idle_baseline)" >&2; exit 1; }
for tool in Xvfb xdpyinfo xev xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (packages xvfb, x11-utils, xdotool)" >&2; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/acu-startup.XXXXXX")"
xvfb_pid=""
run_pid=""
watcher_pid=""
cleanup() {
  set +e  # a killed process's status must not end the cleanup half way
  [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null && wait "$run_pid" 2>/dev/null
  [ -n "$watcher_pid" ] && kill "$watcher_pid" 2>/dev/null && wait "$watcher_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# shellcheck source=bench/private_display.sh
source "$(dirname "$0")/private_display.sh"
start_private_display
quiet_session

# The event watcher: with no window manager a top-level window is a child of the root window,
# so its mapping arrives as a MapNotify event on the root. xev writes each event as it comes.
mkfifo "$work/events"
xev -root -event substructure >"$work/events" 2>"$work/xev.log" &
watcher_pid=$!
exec {events}<"$work/events"

# Drops events that are already waiting (those of the previous run's windows).
drain_events() {
  local line
  while read -r -t 0.05 -u "$events" line; do :; done
  return 0
}

# VmRSS, RssAnon, RssFile and RssShmem of a process, in kB.
resident_kb() {
  awk '/^(VmRSS|RssAnon|RssFile|RssShmem):/ { value[$1] = $2 }
       END { print value["VmRSS:"], value["RssAnon:"], value["RssFile:"], value["RssShmem:"] }' \
    "/proc/$1/status"
}

# Runs one program until its resident size is read; sets figures to "MAPPED_MS RSS ANON FILE
# SHMEM" (milliseconds, kB). Runs in this shell, not in a subshell, so that the exit trap knows
# the process.
figures=""
measure() {
  local title="$1" folder="$2"
  shift 2
  drain_events
  rm -rf "$XDG_CONFIG_HOME" && mkdir -p "$XDG_CONFIG_HOME"
  local started mapped="" line window name now
  # Microseconds of the wall clock, read without a subshell: a fork per event line would let
  # the reader fall behind the events and add its lag to the figure.
  started="${EPOCHREALTIME/./}"
  (cd "$folder" && exec "$@") >"$work/run.log" 2>&1 &
  run_pid=$!
  while [ -z "$mapped" ]; do
    now="${EPOCHREALTIME/./}"
    if ((now - started > map_timeout_us)); then
      echo "$1: no window \"$title\" within $((map_timeout_us / 1000000)) s" >&2
      cat "$work/run.log" >&2
      exit 1
    fi
    if ! read -r -t 0.2 -u "$events" line; then
      kill -0 "$watcher_pid" 2>/dev/null || { echo "the event watcher ended:" >&2; cat "$work/xev.log" >&2; exit 1; }
      kill -0 "$run_pid" 2>/dev/null || { echo "$1 ended before its window was mapped:" >&2; cat "$work/run.log" >&2; exit 1; }
      continue
    fi
    [[ "$line" == MapNotify* ]] || continue
    now="${EPOCHREALTIME/./}"
    read -r -t 1 -u "$events" line || continue
    [[ "$line" =~ window\ (0x[0-9a-fA-F]+) ]] || continue
    window="${BASH_REMATCH[1]}"
    name="$(xdotool getwindowname "$((window))" 2>/dev/null || true)"
    [ "$name" = "$title" ] && mapped=$((now - started))
  done
  now="${EPOCHREALTIME/./}"
  if ((started + resident_after_us > now)); then
    sleep "$(awk -v us=$((started + resident_after_us - now)) 'BEGIN { printf "%.6f", us / 1e6 }')"
  fi
  kill -0 "$run_pid" 2>/dev/null || { echo "$1 ended early:" >&2; cat "$work/run.log" >&2; exit 1; }
  local resident
  resident="$(resident_kb "$run_pid")"
  kill "$run_pid" 2>/dev/null || true
  wait "$run_pid" 2>/dev/null || true
  run_pid=""
  figures="$(awk -v us="$mapped" 'BEGIN { printf "%.1f", us / 1000 }') $resident"
}

# One run of either program; its figures are left in figures.
run_program() {
  # shellcheck disable=SC2086
  measure "$program_title" "$(dirname "$program")" "$program" ${ACU_ARGS:-}
}
run_baseline() { measure "$baseline_title" "$(dirname "$baseline")" "$baseline"; }
run_floor() { measure "$floor_title" "$(dirname "$baseline")" "$baseline" --window; }
mib() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }
report() {
  local label="$1" mapped rss anon file shmem
  read -r mapped rss anon file shmem <<<"$2"
  printf '  %-8s mapped %7.1f ms   resident %6s MiB (anonymous %s, file %s, shared %s)\n' \
    "$label" "$mapped" "$(mib "$rss")" "$(mib "$anon")" "$(mib "$file")" "$(mib "$shmem")"
}

program_mapped=() program_resident=() baseline_mapped=() baseline_resident=()
floor_mapped=() floor_resident=()
run_baseline
run_floor
run_program
for ((run = 1; run <= runs; run++)); do
  # Turn which one goes first, so that a drift in the machine's load evens out.
  case $((run % 3)) in
    1) run_baseline && base="$figures"; run_floor && floor="$figures"; run_program && prog="$figures" ;;
    2) run_program && prog="$figures"; run_baseline && base="$figures"; run_floor && floor="$figures" ;;
    0) run_floor && floor="$figures"; run_program && prog="$figures"; run_baseline && base="$figures" ;;
  esac
  echo "run $run:"
  report program "$prog"
  report baseline "$base"
  report floor "$floor"
  read -r mapped rss _ <<<"$prog"
  program_mapped+=("$mapped") program_resident+=("$rss")
  read -r mapped rss _ <<<"$base"
  baseline_mapped+=("$mapped") baseline_resident+=("$rss")
  read -r mapped rss _ <<<"$floor"
  floor_mapped+=("$mapped") floor_resident+=("$rss")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
range() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 { low = $1 } { high = $1 } END { print low " .. " high }'; }
ratio() { awk -v p="$1" -v b="$2" 'BEGIN { print (b > 0) ? p / b : 0 }'; }
pm="$(median "${program_mapped[@]}")" bm="$(median "${baseline_mapped[@]}")" fm="$(median "${floor_mapped[@]}")"
pr="$(median "${program_resident[@]}")" br="$(median "${baseline_resident[@]}")" fr="$(median "${floor_resident[@]}")"
echo "medians over $runs runs each:"
printf '  mapped:   program %.1f ms (%s), baseline %.1f ms (%s), ratio %.2f\n' \
  "$pm" "$(range "${program_mapped[@]}")" "$bm" "$(range "${baseline_mapped[@]}")" "$(ratio "$pm" "$bm")"
printf '  resident: program %s MiB, baseline %s MiB, ratio %.2f\n' \
  "$(mib "$pr")" "$(mib "$br")" "$(ratio "$pr" "$br")"
printf '  against the window floor: mapped %.1f ms (%s), ratio %.2f; resident %s MiB, ratio %.2f\n' \
  "$fm" "$(range "${floor_mapped[@]}")" "$(ratio "$pm" "$fm")" "$(mib "$fr")" "$(ratio "$pr" "$fr")"
