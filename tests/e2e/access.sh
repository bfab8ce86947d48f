#!/usr/bin/env bash
# The model without a mouse and without sight of the screen: from rest (the upper lever has
# the keyboard), Tab twice and Right turn the upper knob to 1; the wheel turns the lower knob;
# and over the accessibility bus the levers and both knobs have names and values. Skips
# (status 77) where the accessibility bus or its Python bindings are missing.
source "$(dirname "$0")/lib.sh"

readonly RING_BLUE=005adc
skip_without_accessibility_bus
e2e_setup 210

start_accessibility_bus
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

log "zoom 125 %: the ring and the extents stay on the upper knob"
xdotool key ctrl+plus
# The upper knob is the diagram's focused part (x 288..462 at actual size), the lower one lies
# to its right (x 464..620); at 125 % each model pixel covers 1.25 screen pixels.
ring_on_upper() { [ "$(count_colour "$RING_BLUE" 340 590 260 210)" -gt 150 ]; }
wait_until 3 "the focus ring around the upper knob at 125 %" ring_on_upper
blue_on_lower="$(count_colour "$RING_BLUE" 600 590 200 210)"
[ "$blue_on_lower" -eq 0 ] || fail "the focus ring reaches over the lower knob ($blue_on_lower pixels)"
upper_extent="$(/usr/bin/python3 "$(dirname "$0")/atspi_find.py" acu-wiring dial 'Upper selector')"
read -r _ _ _ _ extent_width _ <<<"${upper_extent//|/ }"
[ "$extent_width" -ge 200 ] && [ "$extent_width" -le 240 ] ||
  fail "the upper knob's accessible extent is not 125 % of its picture: $upper_extent"

log "keyboard: a trace picked by number (Ctrl+T, 27, Enter)"
xdotool key ctrl+t
sleep 1
xdotool key ctrl+a
xdotool type 27
xdotool key Return
trace_read() {
  /usr/bin/python3 "$(dirname "$0")/atspi_find.py" acu-wiring label '(?s)W27 is live while.*' |
    grep -q "W27"
}
wait_until 20 "the trace of W27 in the accessible tree" trace_read
xdotool key Escape

log "the legend's cables are text"
/usr/bin/python3 - <<'PY' || fail "no View > Legend menu item to press"
import sys, time
import pyatspi
def find(accessible, role, name):
    if accessible.getRoleName() == role and accessible.name == name:
        return accessible
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        found = find(child, role, name) if child is not None else None
        if found is not None:
            return found
    return None
desktop = pyatspi.Registry.getDesktop(0)
for index in range(desktop.childCount):
    application = desktop.getChildAtIndex(index)
    if application is not None and application.name == "acu-wiring":
        item = find(application, "menu item", "Legend") or find(application, "check menu item", "Legend")
        if item is not None:
            item.queryAction().doAction(0)
            sys.exit(0)
sys.exit(1)
PY
legend_read() {
  local now
  now="$(tree)"
  grep -q "list | Cables" <<<"$now" && grep -Eq "list item [|] [a-z ]+ [(][A-Z/]+[)] – [0-9]+ wires?" <<<"$now"
}
wait_until 20 "the legend's cable list in the accessible tree" legend_read

program_running || fail "the program ended by itself"
log "ok"
