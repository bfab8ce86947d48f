#!/usr/bin/env bash
# Start-up with a file missing from the program's folder.
# - A sound missing: the error box, and no main window; the program ends with a non-zero
#   status once the box is dismissed.
# - A picture missing: the error box first, then the main window without a diagram, which
#   still works (the levers move, File > Close ends it with status 0).
source "$(dirname "$0")/lib.sh"

e2e_setup 180

# Waits for the error box and for it to be painted; leaves a picture of it for the record.
wait_for_error_box() {
  wait_until 15 "the error box" error_box
  local id x y width height
  read -r id x y width height <<<"$(error_box | awk 'NR == 1')"
  box_painted() { [ "$("$E2E_HELPER_DIR/pixels" $((x + width / 2)) $((y + 5)) 1 1)" != 000000 ]; }
  wait_until 5 "the error box to be painted" box_painted
  if [ -n "${E2E_OUTPUT_DIR:-}" ]; then
    mkdir -p "$E2E_OUTPUT_DIR"
    import -window "$id" "$E2E_OUTPUT_DIR/$E2E_NAME-$1.png"
  fi
}

for sound in Motor.wav Switch.wav CLICKERX.WAV; do
  log "$sound missing"
  folder="$(copy_run_folder)"
  rm "$folder/$sound"
  start_program "$folder"
  wait_for_error_box "no-$sound"
  ! find_main_window || fail "$sound missing: a main window is shown with the error box"
  xdotool key Return
  status="$(program_exit_status 10)"
  [ "$status" -ne 0 ] || fail "$sound missing: exit status 0 after the error box"
  [ -z "$(titled_windows)" ] || fail "$sound missing: a window is left after the error box"
  log "$sound missing: exit status $status"
done

log "Images/Fuses.jpg missing"
folder="$(copy_run_folder)"
rm "$folder/Images/Fuses.jpg"
start_program "$folder"
wait_for_error_box no-picture
! find_main_window || fail "picture missing: the main window is shown before the error box closes"
xdotool key Return
wait_until 10 "the main window after the error box" find_main_window
about_blank() {
  # Nothing but paper where the diagram would be: wires, actuators, knobs.
  [ "$(model_pixels 0 0 230 480 | tr ' ' '\n' | sort -u)" = "$PAPER" ] &&
    [ "$(model_pixels 290 0 340 642 | tr ' ' '\n' | sort -u)" = "$PAPER" ]
}
wait_until 5 "an empty client area" about_blank
sleep 0.3
about_blank || fail "picture missing: something is drawn in the window without a diagram"
! error_box >/dev/null || fail "picture missing: a second error box"

# The levers still work without a diagram, and the program goes on.
click_at "$(lever_handle_x lower)" "$(lever_handle_y lower 0)"
xdotool key Down
expect_lever lower 1
sleep 0.3
program_running || fail "picture missing: the program ended after a lever moved"
about_blank || fail "picture missing: a lever move drew in the window without a diagram"

choose_menu_item File
status="$(program_exit_status 10)"
[ "$status" -eq 0 ] || fail "picture missing: File > Close gave exit status $status"
log "ok"
