#!/usr/bin/env bash
# On a screen with twice the pixels (QT_SCALE_FACTOR=2) the diagram is drawn at twice the
# resolution, not enlarged: in a caption, many of the 2 x 2 blocks of screen pixels that stand
# for one diagram pixel hold more than one colour (an enlarged picture has none).
source "$(dirname "$0")/lib.sh"

e2e_setup 220
export QT_SCALE_FACTOR=2
start_program "$(copy_run_folder)"

# The window is wider than the diagram's 943 pixels here, and the screen caps it; the menu
# bar's height is in screen pixels.
wait_until 15 "the main window" find_main_window any
log "main window $MAIN_WID at $WINDOW_X,$WINDOW_Y; menu bar $MENU_HEIGHT screen pixels"
[ $((MENU_HEIGHT % 2)) -eq 0 ] || fail "the menu bar is $MENU_HEIGHT pixels: not at scale 2"

# "Upper quantity" at diagram (90, 15): 80 x 14 diagram pixels, 160 x 28 on the screen.
caption() { "$E2E_HELPER_DIR/pixels" "$((WINDOW_X + 180))" "$((WINDOW_Y + MENU_HEIGHT + 30))" 160 28; }
# Prints "dark mixed": the caption's dark pixels, and its 2 x 2 blocks of more than one colour.
caption_counts() {
  caption | tr ' ' '\n' | awk -v w=160 '
    function hex(s,  i, n) {
      n = 0
      for (i = 1; i <= length(s); i++) n = n * 16 + index("0123456789abcdef", substr(s, i, 1)) - 1
      return n
    }
    { p[NR - 1] = $1
      if (hex(substr($1, 1, 2)) + hex(substr($1, 3, 2)) + hex(substr($1, 5, 2)) < 200) dark++ }
    END {
      for (y = 0; y < 28; y += 2)
        for (x = 0; x < w; x += 2) {
          i = y * w + x
          if (p[i] != p[i + 1] || p[i] != p[i + w] || p[i] != p[i + w + 1]) mixed++
        }
      print dark + 0, mixed + 0
    }'
}
# The first frame may come up before the window knows its screen's scale: wait for the sharp
# one.
caption_sharp() {
  local dark mixed
  read -r dark mixed <<<"$(caption_counts)"
  [ "$dark" -gt 100 ] && [ "$mixed" -gt 40 ]
}
wait_until 10 "the caption drawn at twice the resolution" caption_sharp
read -r dark mixed <<<"$(caption_counts)"
log "caption: $dark dark pixels, $mixed mixed 2 x 2 blocks"
[ -n "${E2E_OUTPUT_DIR:-}" ] && import -window root "$E2E_OUTPUT_DIR/hidpi.png" 2>/dev/null
[ "$dark" -gt 100 ] || fail "no caption where \"Upper quantity\" belongs"
[ "$mixed" -gt 40 ] || fail "the caption is enlarged, not drawn at twice the resolution ($mixed mixed blocks)"

program_running || fail "the program ended by itself"
log "ok"
