#!/usr/bin/env bash
# The View menu's keys in a real window: Space pauses the animation and resumes it from the
# start, whatever holds the keyboard; the window made smaller than the diagram scrolls, and
# Fit to window shows the whole diagram.
source "$(dirname "$0")/lib.sh"

e2e_setup 210
start_program "$(copy_run_folder)"
wait_for_diagram
# Below the diagram sits the status bar: the window at its first size is the menu bar, the
# diagram and the status bar.
status_height=$(($(window_geometry "$MAIN_WID" | awk '{ print $4 }') - MENU_HEIGHT - MODEL_HEIGHT))
log "status bar ${status_height} px"

# As a new user finds it: nothing clicked yet, the upper lever holds the keyboard, and the
# pointer rests over the window (without a window manager the keys go to the window under the
# pointer, which is not made active by that).
point_at 880 580

# Pictures of the diagram every 100 ms for 0.5 s: prints "same" when all are equal, else
# "changed". (The dashes' pattern repeats every fourth frame, 280 ms, so two pictures alone
# may match while the animation runs.)
still_or_moving() {
  "$E2E_HELPER_DIR/pixels" -H -n 6 -i 100 "$(screen_x 0)" "$(screen_y 0)" "$MODEL_WIDTH" \
    "$MODEL_HEIGHT" | awk 'NR == 1 { first = $2 } $2 != first { changed = 1 }
      END { print changed ? "changed" : "same" }'
}

log "running: the dashes move"
[ "$(still_or_moving)" = changed ] || fail "the diagram does not move before the pause"

diagram_is() { [ "$(still_or_moving)" = "$1" ]; }

log "Space pauses"
xdotool key space
wait_until 3 "the diagram to stand still after Space" diagram_is same
diagram_is same || fail "the diagram moved later in the pause"

log "Space resumes"
xdotool key space
wait_until 3 "the diagram to move again after the second Space" diagram_is changed

# ----- a window smaller than the diagram ---------------------------------------------------
log "the window resized to 800 x 600"
xdotool windowsize "$MAIN_WID" 800 600
window_is_800x600() {
  local geometry
  geometry="$(window_geometry "$MAIN_WID")" || return 1
  [ "$(awk '{ print $3 "x" $4 }' <<<"$geometry")" = 800x600 ]
}
wait_until 5 "the window to take 800 x 600" window_is_800x600
sleep 0.3
client_height=$((600 - MENU_HEIGHT - status_height))

# The pixel colour's channels as "R G B" in decimal.
channels() { printf '%d %d %d\n' "0x${1:0:2}" "0x${1:2:2}" "0x${1:4:2}"; }

# A scroll bar runs along the right edge: grey, not paper, in the middle of its height.
right_edge="$(model_pixel 796 $((client_height / 2)))"
[ "$right_edge" != "$PAPER" ] || fail "no vertical scroll bar at the right edge"
bottom_edge="$(model_pixel 400 $((client_height - 4)))"
[ "$bottom_edge" != "$PAPER" ] || fail "no horizontal scroll bar at the bottom edge"

# The first row of the bus wire in the column x 300, between rows from and to: three green
# rows (the body above the centre line, where no dash runs).
bus_row() {
  model_pixels 300 "$1" 1 $(($2 - $1)) | tr ' ' '\n' |
    awk -v from="$1" -v green="$GREEN" '
      { run = ($1 == green) ? run + 1 : 0 }
      run == 3 { print from + NR - 3; exit }'
}
before="$(bus_row 440 500)"
[ -n "$before" ] || fail "the bus wire is not where it was"
log "scrolling down with the wheel (bus at row $before)"
point_at 300 200
xdotool click 5
sleep 0.3
after="$(bus_row 100 $((client_height - 20)))"
[ -n "$after" ] && [ "$after" -lt "$before" ] ||
  fail "the wheel did not scroll the diagram (bus row $before, then '${after}')"

log "Fit to window"
xdotool key ctrl+f
sleep 0.5
[ "$(model_pixel 796 $((client_height / 2)))" = "$PAPER" ] ||
  fail "a scroll bar remains after Fit to window"
[ "$(model_pixel 400 $((client_height - 2)))" = "$PAPER" ] ||
  fail "a scroll bar remains at the bottom after Fit to window"
# The whole diagram at the fitted zoom, centred: the bus, the battery at the bottom left and
# the compressor at the right are in their scaled places.
read -r zoom width height <<<"$(awk -v w=800 -v h="$client_height" '
  BEGIN { z = w / 943; if (h / 642 < z) z = h / 642
          printf "%.6f %d %d\n", z, int(943 * z + 0.999), int(642 * z + 0.999) }')"
left=$(((800 - width) / 2))
top=$(((client_height - height) / 2))
at() { awk -v z="$zoom" -v o="$1" -v m="$2" 'BEGIN { printf "%d\n", o + m * z }'; }
log "fitted zoom $zoom: diagram ${width}x${height} at $left,$top"
read -r r g b <<<"$(channels "$(model_pixel "$(at "$left" 300)" "$(at "$top" 464.5)")")"
[ "$g" -gt 96 ] && [ "$r" -lt 64 ] && [ "$b" -lt 64 ] ||
  fail "the bus wire is not at its fitted place (saw $r $g $b)"
# How many pixels of a model rectangle are dark (red + green + blue under 200).
dark_pixels() {
  model_pixels "$@" | tr ' ' '\n' | awk '
    function hex(s,  i, n) {
      n = 0
      for (i = 1; i <= length(s); i++) n = n * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
      return n
    }
    { if (hex(substr($1, 1, 2)) + hex(substr($1, 3, 2)) + hex(substr($1, 5, 2)) < 200) n++ }
    END { print n + 0 }'
}
battery="$(dark_pixels "$(at "$left" 40)" "$(at "$top" 590)" 60 30)"
compressor="$(dark_pixels "$(at "$left" 835)" "$(at "$top" 420)" 60 40)"
log "dark pixels: battery $battery, compressor $compressor"
[ "$battery" -gt 100 ] || fail "the battery is not in sight after Fit to window"
[ "$compressor" -gt 20 ] || fail "the compressor is not in sight after Fit to window"

program_running || fail "the program ended by itself"
log "ok"
