#!/usr/bin/env bash
# The air levers, moved by keyboard and by mouse: the handle's place ("In" at the top), the
# quantity actuator each one drives, and the flows that follow the lever's position.
source "$(dirname "$0")/lib.sh"

e2e_setup 160
start_program "$(copy_run_folder)"
wait_for_diagram
rest="$(actuator_hash UpperQuantity)"

drag_lever() {
  local lever="$1" from="$2" to_y="$3" x y
  x="$(lever_handle_x "$lever")"
  y=$(($(lever_handle_y "$lever" "$from") + MENU_HEIGHT))
  local to=$((to_y + MENU_HEIGHT)) middle=$(((y + to_y + MENU_HEIGHT) / 2))
  xdotool mousemove --window "$MAIN_WID" "$x" "$y" mousedown 1 \
    mousemove --window "$MAIN_WID" "$x" "$middle" sleep 0.05 \
    mousemove --window "$MAIN_WID" "$x" "$to" sleep 0.05 mouseup 1
}

log "keyboard: upper lever"
# A click on the handle gives the lever the keyboard focus without moving it.
click_at "$(lever_handle_x upper)" "$(lever_handle_y upper 0)"
expect_lever upper 0
follow_actuators 10 "UpperQuantity LowerQuantity" xdotool key Down
expect_lever upper 3
expect_steps UpperQuantity 3
expect_steps LowerQuantity 0 "$rest"
expect_flows "upper lever at 3" 17="live yellow backward" 24=dead 19=dead
follow_actuators 10 UpperQuantity xdotool key Up
expect_lever upper 0
expect_steps UpperQuantity 7 "$rest"
expect_flows "upper lever back at 0" 24="live yellow backward" 17=dead

log "keyboard: lower lever"
follow_actuators 10 "LowerQuantity UpperQuantity" xdotool key Tab Down
expect_lever lower 1
expect_lever upper 0
expect_steps LowerQuantity 1
expect_steps UpperQuantity 0 "$rest"
expect_flows "lower lever at 1" 96="live yellow forward" 95=dead 97=dead
xdotool key Down
expect_lever lower 2
wait_for_flows "lower lever at 2" 97="live yellow forward" 96=dead
xdotool key Up Up
expect_lever lower 0
wait_for_flows "lower lever back at 0" 95="live black forward" 96=dead 97=dead
follow_actuators 10 LowerQuantity true
[ "$(final_pose_of LowerQuantity)" = "$rest" ] || fail "LowerQuantity is not back at 0"

log "mouse: lower lever dragged to the bottom"
follow_actuators 10 LowerQuantity drag_lever lower 0 640
expect_lever lower 3
expect_steps LowerQuantity 3
expect_flows "lower lever at 3" 98="live yellow forward" 95=dead

log "mouse: upper lever, a click on the track below the handle"
follow_actuators 10 UpperQuantity click_at "$(lever_handle_x upper)" 600
expect_lever upper 2
expect_steps UpperQuantity 2
expect_flows "upper lever at 2" 19="live yellow backward" 24=dead

log "mouse: upper lever dragged to the top"
drag_lever upper 2 470
expect_lever upper 0
wait_for_flows "upper lever back at 0" 24="live yellow backward" 19=dead

program_running || fail "the program ended by itself"
log "ok"
