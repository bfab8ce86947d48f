#!/usr/bin/env bash
# The selectors: the pointer shape over the turning zones, and one turn of each knob in each
# direction with what follows: the knob's picture, the relays, the actuators stepping to
# their new positions one per 200 ms tick (and back round the ring to 0), and the flows.
source "$(dirname "$0")/lib.sh"

e2e_setup 150
start_program "$(copy_run_folder)"
wait_for_diagram

rest="$(actuator_hash WaterTap)"
upper_knob_at_0="$(knob_hash upper)"
lower_knob_at_0="$(knob_hash lower)"

# The hand shows beside the current notch only: at notch 0 of the upper knob, x 374 and up
# turns it to 1, x 367 and below to -1, and the few pixels between turn nothing.
learn_cursors 380 520
expect_cursor_at 370 520 arrow
expect_cursor_at 340 520 hand
expect_cursor_at 600 520 hand
expect_cursor_at 500 520 arrow
expect_cursor_at 300 300 arrow

log "upper selector 0 -> 1"
follow_actuators 10 "UpperTemperature WaterTap LowerQuantity" turn_at 380 520
expect_steps UpperTemperature 1
expect_steps WaterTap 5
expect_steps LowerQuantity 0 "$rest"
[ "$(pose_of WaterTap 1)" = "$(final_pose_of UpperTemperature)" ] ||
  fail "WaterTap passing position 1 does not look like UpperTemperature at 1"
[ "$(knob_hash upper)" != "$upper_knob_at_0" ] || fail "the upper knob's picture did not turn"
expect_relay 1 black
expect_relay 2 red
expect_flows "upper at 1" 54="live black backward" 53=dead 55=dead 4="live yellow forward"
# Beside notch 0's zone now lies the gap between notch 1's zones (x 378 to 388).
expect_cursor_at 382 520 arrow

log "upper selector 1 -> 0"
follow_actuators 10 "UpperTemperature WaterTap" turn_at 360 520
expect_steps UpperTemperature 9 "$rest"
expect_steps WaterTap 5 "$rest"
[ "$(knob_hash upper)" = "$upper_knob_at_0" ] || fail "the upper knob's picture is not back at 0"
expect_relay 2 black
expect_flows "upper back at 0" 53="live yellow backward" 54=dead

log "upper selector 0 -> -1"
follow_actuators 10 "BullsEyesFlap LeftRecirculationFlap RightRecirculationFlap UpperTemperature
  SuctionThrottlingValve" turn_at 340 520
expect_steps BullsEyesFlap 5
expect_steps LeftRecirculationFlap 5 "$(final_pose_of BullsEyesFlap)"
expect_steps RightRecirculationFlap 5 "$(final_pose_of BullsEyesFlap)"
expect_steps UpperTemperature 0 "$rest"
expect_steps SuctionThrottlingValve 0 "$rest"
expect_relay 1 red
expect_relay 2 black
expect_flows "upper at -1" 53="live yellow forward" 99="live yellow forward" 14=dead

log "upper selector -1 -> 0"
follow_actuators 10 "BullsEyesFlap LeftRecirculationFlap RightRecirculationFlap" turn_at 400 520
expect_steps BullsEyesFlap 5 "$rest"
expect_steps LeftRecirculationFlap 5 "$rest"
expect_steps RightRecirculationFlap 5 "$rest"
expect_relay 1 black
expect_relay 2 black
expect_flows "upper back at 0" 53="live yellow backward" 99=dead 14="live black backward"
[ "$(knob_hash upper)" = "$upper_knob_at_0" ] || fail "the upper knob's picture is not back at 0"

log "lower selector 0 -> 1"
follow_actuators 10 "LowerTemperature WaterTap UpperTemperature" turn_at 600 520
expect_steps LowerTemperature 1
expect_steps WaterTap 5
expect_steps UpperTemperature 0 "$rest"
[ "$(pose_of WaterTap 1)" = "$(final_pose_of LowerTemperature)" ] ||
  fail "WaterTap passing position 1 does not look like LowerTemperature at 1"
[ "$(knob_hash lower)" != "$lower_knob_at_0" ] || fail "the lower knob's picture did not turn"
expect_relay 1 black
expect_relay 2 red
expect_flows "lower at 1" 86="live yellow backward" 85=dead

log "lower selector 1 -> 0"
follow_actuators 10 "LowerTemperature WaterTap" turn_at 500 520
expect_steps LowerTemperature 9 "$rest"
expect_steps WaterTap 5 "$rest"
[ "$(knob_hash lower)" = "$lower_knob_at_0" ] || fail "the lower knob's picture is not back at 0"
expect_relay 2 black
expect_flows "lower back at 0" 85="live black backward" 86=dead

program_running || fail "the program ended by itself"
log "ok"
