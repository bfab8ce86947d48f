#!/usr/bin/env bash
# Start-up: the main window comes up with the diagram at rest. Live wires carry moving
# dashes in the direction of the current, dead wires carry none, every actuator stands at
# position 0 and nothing steps. Leaves the rest-state screenshot at $ACU_SCREENSHOT.
source "$(dirname "$0")/lib.sh"

e2e_setup 140
start_program "$(copy_run_folder)"
wait_for_diagram

[ "$(xdotool getwindowname "$MAIN_WID")" = "$ACU_TITLE" ] || fail "main window title"
{ [ "$MENU_HEIGHT" -ge 10 ] && [ "$MENU_HEIGHT" -le 40 ]; } ||
  fail "the client area should be $MODEL_WIDTH x $MODEL_HEIGHT below a menu bar; menu bar $MENU_HEIGHT px"
[ "$(model_pixel 5 5)" = "$PAPER" ] || fail "the diagram's paper does not start at the client origin"

if [ -n "${ACU_SCREENSHOT:-}" ]; then
  import -window "$MAIN_WID" "$ACU_SCREENSHOT"
  log "screenshot saved as $ACU_SCREENSHOT"
fi

# Flows at rest: both selectors at 0, both levers at 0 ("In").
expect_flows "at rest" \
  4="live yellow forward" 10="live yellow backward" 53="live yellow backward" \
  14="live black backward" 24="live yellow backward" 85="live black backward" \
  95="live black forward" \
  54=dead 55=dead 56=dead 57=dead 17=dead 86=dead 96=dead 98=dead 99=dead

# All nine actuators show the same picture (position 0), and it stays.
rest="$(actuator_hash UpperQuantity)"
for name in "${!ACTUATOR_AT[@]}"; do
  [ "$(actuator_hash "$name")" = "$rest" ] || fail "$name does not stand at position 0 like the others"
done
sleep 0.5
for name in UpperQuantity WaterTap LowerQuantity; do
  [ "$(actuator_hash "$name")" = "$rest" ] || fail "$name moved at rest"
done
expect_relay 1 black
expect_relay 2 black
expect_lever upper 0
expect_lever lower 0

program_running || fail "the program ended by itself"
log "ok"
