#!/usr/bin/env bash
# A lesson started from the command line: its panel shows "Step 1 of 6"; a real click on Next,
# then the step's own task done with a real click on the upper knob and Alt+N, bring it to
# "Step 3 of 6", both on the screen (the counter's pixels change) and over the accessibility
# bus (the counter's name). Skips (status 77) where the accessibility bus or its Python
# bindings are missing.
source "$(dirname "$0")/lib.sh"

skip_without_accessibility_bus
e2e_setup 230

start_accessibility_bus
run="$(copy_run_folder)"
[ -f "$run/lessons/2-heating.json" ] || fail "no lessons in the run folder"
start_program "$run" "./acu-wiring --lesson lessons/2-heating.json"
# The lesson fades the diagram at once, and its panel widens the window: the window is found
# by its title alone.
wait_until 15 "the main window" find_main_window any

find_accessible() { /usr/bin/python3 "$(dirname "$0")/atspi_find.py" acu-wiring "$@"; }
# The counter as the bus reads it: "Step N of 6 | X Y W H".
counter() { find_accessible label 'Step [0-9]+ of [0-9]+'; }
counter_reads() { [ "$(counter | cut -d'|' -f1)" = "$1 " ]; }
# The hash of the counter's pixels on the screen.
counter_pixels() {
  local x y w h
  read -r x y w h <<<"$(counter | cut -d'|' -f2)"
  import -window root -crop "${w}x${h}+${x}+${y}" rgb:- | md5sum | cut -d' ' -f1
}

wait_until 15 "the lesson panel at step 1" counter_reads "Step 1 of 6"
at_step_1="$(counter_pixels)"
log "step 1 shown: $(counter)"

log "a click on Next"
read -r nx ny nw nh <<<"$(find_accessible 'push button' '&?Next|Next' | head -n 1 | cut -d'|' -f2)"
[ -n "${nh:-}" ] || fail "no Next button on the bus"
xdotool mousemove "$((nx + nw / 2))" "$((ny + nh / 2))" click 1
wait_until 5 "the counter at step 2 on the bus" counter_reads "Step 2 of 6"
at_step_2="$(counter_pixels)"
[ "$at_step_2" != "$at_step_1" ] || fail "the counter on the screen did not change at step 2"

log "the step's task: the upper knob to 1, then Alt+N"
click_at 380 520
expect_relay_soon() { [ "$(relay_coil 2)" = red ]; }
wait_until 5 "relay 2 energised" expect_relay_soon
point_at 150 300  # keys go to the window under the pointer
xdotool key alt+n
wait_until 5 "the counter at step 3 on the bus" counter_reads "Step 3 of 6"
[ "$(counter_pixels)" != "$at_step_2" ] || fail "the counter on the screen did not change at step 3"
[ -n "${E2E_OUTPUT_DIR:-}" ] && mkdir -p "$E2E_OUTPUT_DIR" &&
  import -window root "$E2E_OUTPUT_DIR/lessons-step-3.png"

program_running || fail "the program ended by itself"
log "ok"
