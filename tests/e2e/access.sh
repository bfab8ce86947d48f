#!/usr/bin/env bash
# The model without a mouse and without sight of the screen: from rest (the upper lever has
# the keyboard), Tab twice and Right turn the upper knob to 1; the wheel turns the lower knob;
# and over the accessibility bus the levers and both knobs have names and values. Skips
# (status 77) where the accessibility bus or its Python bindings are missing.
source "$(dirname "$0")/lib.sh"

readonly AT_SPI_LAUNCHER=/usr/libexec/at-spi-bus-launcher
readonly RING_BLUE=005adc
if ! [ -x "$AT_SPI_LAUNCHER" ] || ! command -v dbus-daemon >/dev/null ||
  ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "at-spi2-core, dbus-daemon or python3-pyatspi missing: skipped"
  exit 77
fi

e2e_setup 210

# A private session bus, and the accessibility bus launched on it; both are stopped at the
# end with everything they started.
BUS_PID=""
LAUNCHER_PID=""
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    descendants "$child"
    echo "$child"
  done
}
stop_buses() {
  local pid
  for pid in $( [ -n "$LAUNCHER_PID" ] && descendants "$LAUNCHER_PID") $LAUNCHER_PID $BUS_PID; do
    kill "$pid" 2>/dev/null || true
  done
}
CLEANUP_COMMANDS+=(stop_buses)
{ read -r DBUS_SESSION_BUS_ADDRESS; read -r BUS_PID; } < <(
  dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS
"$AT_SPI_LAUNCHER" --launch-immediately >"$WORK_DIR/at-spi.log" 2>&1 &
LAUNCHER_PID=$!
log "session bus $BUS_PID, accessibility bus launcher $LAUNCHER_PID"

export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$(copy_run_folder)"
wait_for_diagram

tree() { /usr/bin/python3 "$(dirname "$0")/atspi_tree.py" acu-wiring; }
# Prints "value" of the first object with this role and name in the tree.
value_in() { awk -F' [|] ' -v role="$2" -v name="$3" '
  { sub(/^ */, "", $1) } $1 == role && $2 == name { print $3; exit }' <<<"$1"; }

log "keyboard: Tab, Tab, Right"
xdotool windowfocus --sync "$MAIN_WID"
point_at 150 300  # over the paper: neither lever nor knob
sleep 0.3
xdotool key Tab Tab
ring_shown() { [ "$(count_colour "$RING_BLUE" 285 485 181 3)" -gt 150 ]; }
wait_until 3 "the focus ring around the upper knob" ring_shown
upper_at_0="$(knob_hash upper)"
xdotool key Right
sleep 2
[ -n "${E2E_OUTPUT_DIR:-}" ] && mkdir -p "$E2E_OUTPUT_DIR" &&
  import -window root "$E2E_OUTPUT_DIR/access-upper-at-1.png"
expect_relay 2 red
expect_relay 1 black
[ "$(knob_hash upper)" != "$upper_at_0" ] || fail "the upper knob's picture did not turn"
expect_flows "upper at 1" 54="live black backward" 53=dead

log "mouse wheel over the lower knob"
lower_at_0="$(knob_hash lower)"
point_at 540 560
xdotool click 4
knob_turned() { [ "$(knob_hash lower)" != "$lower_at_0" ]; }
wait_until 3 "the lower knob to turn" knob_turned
wait_for_flows "lower at 1" 86="live yellow backward" 85=dead

log "accessibility bus"
accessible="$(tree)" || fail "no accessible tree: $(cat "$WORK_DIR/at-spi.log")"
printf '%s\n' "$accessible" >"$WORK_DIR/tree.txt"
[ -n "${E2E_OUTPUT_DIR:-}" ] && cp "$WORK_DIR/tree.txt" "$E2E_OUTPUT_DIR/access-tree.txt"
expect_accessible() {
  local value
  value="$(value_in "$accessible" "$1" "$2")"
  [ "$value" = "$3" ] || fail "$1 '$2': expected the value '$3', saw '$value' in:
$accessible"
}
expect_accessible slider "Upper air lever" 0
expect_accessible slider "Lower air lever" 0
expect_accessible dial "Upper selector" 1
expect_accessible dial "Lower selector" 1
grep -q "label | Relay 2: energised" <<<"$accessible" || fail "relay 2 is not read as energised"
grep -q "list | Wires" <<<"$accessible" || fail "no list of wires"

program_running || fail "the program ended by itself"
log "ok"
