#!/usr/bin/env bash
# State files and pictures in a real window: a state file named on the command line opens
# with the knobs at its notches (the same pixels as the picture the command line exports of
# that state, and not those of the rest state); a PNG exported through File > Export picture
# is what the screen shows, pixel for pixel, the levers included.
source "$(dirname "$0")/lib.sh"

e2e_setup 240
run="$(copy_run_folder)"

# Upper knob at 2, lower at 3, the actuators arrived, the animation paused.
state="$WORK_DIR/worksheet.acu-state"
cat >"$state" <<'JSON'
{
  "format": 1,
  "selectors": { "upper": 2, "lower": 3 },
  "levers": { "upper": 0, "lower": 0 },
  "relays": { "Relay1": "released", "Relay2": "energised" },
  "actuators": {
    "SuctionThrottlingValve": { "position": 0, "target": 0 },
    "UpperQuantity": { "position": 0, "target": 0 },
    "LeftRecirculationFlap": { "position": 0, "target": 0 },
    "UpperTemperature": { "position": 2, "target": 2 },
    "BullsEyesFlap": { "position": 0, "target": 0 },
    "WaterTap": { "position": 5, "target": 5 },
    "LowerTemperature": { "position": 3, "target": 3 },
    "LowerQuantity": { "position": 0, "target": 0 },
    "RightRecirculationFlap": { "position": 0, "target": 0 }
  },
  "paused": true
}
JSON

# Pictures without a window (no display is needed for them).
(cd "$run" && DISPLAY= ./acu-wiring --state "$state" --export "$WORK_DIR/state.png") ||
  fail "the command-line export of the state failed"
(cd "$run" && DISPLAY= ./acu-wiring --export "$WORK_DIR/rest.png") ||
  fail "the command-line export of the rest state failed"
status=0
(cd "$run" && DISPLAY= ./acu-wiring --state "$WORK_DIR/missing.acu-state" \
  --export "$WORK_DIR/none.png") 2>"$WORK_DIR/missing.err" || status=$?
[ "$status" -eq 1 ] || fail "a missing state file gave exit status $status, not 1"
grep -q '"missing.acu-state"' "$WORK_DIR/missing.err" || fail "no message naming the missing file"

# The knobs: the area where they are clicked, which no wire crosses.
readonly KNOBS="333x136+288+488"
# Prints the number of pixels in which two pictures differ within an area.
differing() {
  convert "$1" -crop "$3" +repage "$WORK_DIR/first-area.png"
  convert "$2" -crop "$3" +repage "$WORK_DIR/second-area.png"
  compare -metric AE "$WORK_DIR/first-area.png" "$WORK_DIR/second-area.png" null: 2>&1 || true
}
[ "$(differing "$WORK_DIR/state.png" "$WORK_DIR/rest.png" "$KNOBS")" != 0 ] ||
  fail "the state's knobs look like the rest state's"

start_program "$run" "./acu-wiring $state"
wait_for_diagram

# The diagram on the screen as a picture the size of the model.
screen_picture() {
  import -window root -crop "${MODEL_WIDTH}x${MODEL_HEIGHT}+$(screen_x 0)+$(screen_y 0)" \
    +repage "$1"
}
knobs_as_saved() {
  screen_picture "$WORK_DIR/screen.png"
  [ "$(differing "$WORK_DIR/screen.png" "$WORK_DIR/state.png" "$KNOBS")" = 0 ]
}
wait_until 10 "the knobs at the saved notches" knobs_as_saved
log "the knobs show the saved notches"

# File > Export picture: the file dialog, then the options (Return takes them). Without a
# window manager the window's shortcuts do not reach it: the menu is opened by a click and
# the item chosen by its letter.
point_at 880 600
click_window 17 $((MENU_HEIGHT / 2))
sleep 0.3
xdotool key e
dialog_titled() { windows_titled "$1" | grep -q .; }
wait_until 10 "the export file dialog" dialog_titled "Export picture"
sleep 0.3
xdotool type --delay 5 "$WORK_DIR/menu.png"
xdotool key Return
wait_until 10 "the picture options" dialog_titled "Picture options"
sleep 0.3
xdotool key Return
wait_until 10 "the exported picture" test -s "$WORK_DIR/menu.png"
sleep 0.3
screen_picture "$WORK_DIR/screen.png"

identify -format '%wx%h' "$WORK_DIR/menu.png" | grep -qx "${MODEL_WIDTH}x${MODEL_HEIGHT}" ||
  fail "the exported picture is not the diagram's size"
different="$(differing "$WORK_DIR/screen.png" "$WORK_DIR/menu.png" \
  "${MODEL_WIDTH}x${MODEL_HEIGHT}+0+0")"
[ "$different" = 0 ] || fail "the exported picture differs from the screen in $different pixels"
log "the exported PNG is the screen's diagram, levers included"

program_running || fail "the program ended by itself"
log "ok"
