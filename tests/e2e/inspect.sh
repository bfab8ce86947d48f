#!/usr/bin/env bash
# Asking the diagram: hover a wire and a part and read the status bar through the
# accessibility interface; pin a live wire and see its highlight; Escape restores the frame.
# Skips (status 77) where the accessibility bus or its Python binding is missing.
if [ -z "${E2E_IN_SESSION:-}" ]; then
  command -v dbus-run-session >/dev/null && [ -x /usr/libexec/at-spi-bus-launcher ] &&
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || {
    echo "inspect: no accessibility bus or pyatspi here; skipped"
    exit 77
  }
  E2E_IN_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"

e2e_setup 200
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK_DIR/at-spi.log" 2>&1 &
EXTRA_PIDS+=($!)
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$(copy_run_folder)"
wait_for_diagram

texts() { /usr/bin/python3 "$(dirname "$0")/widget_texts.py" 2>/dev/null; }
status_is() { texts | grep -F -q -x "status: $1"; }
status_starts() { texts | grep -F -q "status: $1"; }
label_starts() { texts | grep -F -q "label: $1"; }

log "hover: a wire, a part, bare paper"
point_at 200 508
wait_until 10 "the status bar naming W24" status_starts \
  "W24: blue with brown tracer (U/N); live, yellow dashes running leftward"
point_at 590 60
wait_until 5 "the status bar naming the water tap" status_starts "Water tap: position 0, at rest"
point_at 885 120
wait_until 5 "the hint over bare paper" status_starts "Point at a wire or a part"

log "pin W24: its path stays, the rest fades, W24 is framed"
plain_bus="$(model_pixel 400 463)"
[ "$plain_bus" = "$GREEN" ] || fail "W4's body is $plain_bus before pinning"
click_at 200 508
mark_shown() { [ "$(model_pixel 200 502)" = ff00ff ]; }
wait_until 5 "the frame around W24" mark_shown
[ "$(model_pixel 400 463)" != "$GREEN" ] || fail "W4 is not faded"
[ "$(model_pixel 200 506)" = "$BLUE" ] || fail "W24's body is not at full strength"
[ "$(model_pixel 133 300)" = "$BLUE" ] || fail "W22 (on the path) is not at full strength"
wait_until 5 "the explanation of W24" label_starts \
  "W24 is live while the upper selector is at 0 or above (neutral or heating) and the upper air lever is pushed in"
if [ -n "${E2E_OUTPUT_DIR:-}" ]; then
  mkdir -p "$E2E_OUTPUT_DIR"
  import -window root "$E2E_OUTPUT_DIR/inspect-trace.png"
fi

log "the trace follows the controls: upper lever pulled to 1"
click_at "$(lever_handle_x upper)" "$(lever_handle_y upper 0)"
xdotool key Down
wait_until 5 "W24 dead" label_starts "W24 is dead now."
xdotool key Up

log "Escape unpins: the plain frame again"
xdotool key Escape
mark_gone() { [ "$(model_pixel 200 502)" = "$PAPER" ] && [ "$(model_pixel 400 463)" = "$GREEN" ]; }
wait_until 5 "the plain frame" mark_gone

log "a click on bare paper unpins too"
click_at 300 465
wait_until 5 "the frame around W4" eval '[ "$(model_pixel 300 459)" = ff00ff ]'
click_at 885 120
wait_until 5 "the plain frame" eval '[ "$(model_pixel 300 459)" = "$PAPER" ]'

program_running || fail "the program ended by itself"
log "ok"
