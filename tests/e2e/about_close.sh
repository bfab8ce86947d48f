#!/usr/bin/env bash
# Help > About the model opens the About page over the animating diagram (the dashes keep
# moving while it is open); its Close button shuts it by Alt+C, by Return and by a click.
# File > Close ends the program with exit status 0.
source "$(dirname "$0")/lib.sh"

e2e_setup 170
start_program "$(copy_run_folder)"
wait_for_diagram

about_open() { window_titled About >/dev/null; }
about_closed() { ! about_open; }

open_about() {
  choose_menu_item Help
  wait_until 5 "the About page to open" about_open
  local id x y width height
  read -r id x y width height <<<"$(window_titled About)"
  { [ "$width" -ge 662 ] && [ "$height" -eq 335 ]; } || fail "About page of ${width}x$height"
  # Wait for the page to be painted (its background is not the diagram's paper).
  about_painted() { [ "$("$E2E_HELPER_DIR/pixels" $((x + 5)) $((y + 5)) 1 1)" != "$PAPER" ]; }
  wait_until 5 "the About page to be painted" about_painted
  ABOUT_GEOMETRY="$x $y $width $height"
}

for closing in "Alt+C" "Return" "a click on Close"; do
  log "About, closed by $closing"
  open_about
  expect_flows "with the About page open" 4="live yellow forward" 95="live black forward"
  case "$closing" in
    Alt+C) xdotool key alt+c ;;
    Return) xdotool key Return ;;
    *)
      read -r x y width height <<<"$ABOUT_GEOMETRY"
      # The button is 75 x 25 at y 288, centred (at x 280 on a page of the designed width).
      button_left=$(((width - 75) / 2))
      [ "$width" -eq 662 ] && button_left=280
      xdotool mousemove $((x + button_left + 37)) $((y + 288 + 12)) click 1
      ;;
  esac
  wait_until 5 "the About page to close by $closing" about_closed
  find_main_window || fail "the main window went away with the About page"
  expect_flows "after the About page" 4="live yellow forward"
done

log "File > Close"
choose_menu_item File
status="$(program_exit_status 10)"
[ "$status" -eq 0 ] || fail "File > Close: exit status $status, expected 0"
[ -z "$(titled_windows)" ] || fail "a window is still shown after File > Close"
log "ok"
