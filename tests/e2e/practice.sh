#!/usr/bin/env bash
# A fault-finding exercise started from the command line, done with the keyboard: the learner
# asked for once (name and e-mail address), two test
# lamp readings taken from the Practice menu's point list (the live end of the broken wire
# lights the lamp, the dead end does not), the fault called, the score read from the window
# over the accessibility bus, and the result found in the learner's results file. Skips (status 77) where the accessibility bus or its
# Python bindings are missing.
source "$(dirname "$0")/lib.sh"

skip_without_accessibility_bus
e2e_setup 250

start_accessibility_bus
# The results file and the remembered learner go to folders of the test's own.
export XDG_DATA_HOME="$WORK_DIR/data"
export XDG_CONFIG_HOME="$WORK_DIR/config"
run="$(copy_run_folder)"
exercise=exercises/01-upper-temperature-dead.json
[ -f "$run/$exercise" ] || fail "no exercises in the run folder"
start_program "$run" "./acu-wiring --exercise $exercise"

# Practice asks once who is practising: the name has the keyboard; Tab to the address.
learner_asked() { window_titled "Who is practising" >/dev/null; }
wait_until 15 "the question who is practising" learner_asked
read -r learner_wid learner_x learner_y _ <<<"$(window_titled "Who is practising")"
xdotool mousemove "$((learner_x + 20))" "$((learner_y + 20))"
xdotool windowfocus --sync "$learner_wid"
xdotool type --delay 30 "Learner One"
xdotool key Tab
xdotool type --delay 30 "Learner.One@example.org"
xdotool key Return
learner_gone() { ! learner_asked; }
wait_until 10 "the question to close" learner_gone
# The Practice panel widens the window: the window is found by its title alone.
wait_until 15 "the main window" find_main_window any

find_accessible() { /usr/bin/python3 "$(dirname "$0")/atspi_find.py" acu-wiring "$@"; }
complaint_shown() { find_accessible label '(?s)The owner says:.*top knob.*' | grep -q .; }
wait_until 15 "the complaint in the Practice panel" complaint_shown

# Opens a Practice menu item by its keys (Alt+P, then its letter) and waits for its dialog;
# the main window is given the keyboard first, since a closed dialog leaves none with it.
practice_item() {
  local attempt
  for attempt in 1 2 3; do
    xdotool windowfocus --sync "$MAIN_WID"
    point_at 150 300
    sleep 0.3
    xdotool key alt+p
    sleep 0.5
    xdotool key "$1"
    for _ in $(seq 20); do
      window_titled "$2" >/dev/null && return 0
      sleep 0.25
    done
    xdotool key Escape Escape
  done
  fail "no dialog \"$2\" from Alt+P, $1"
}

# Practice > Probe a point: the point list has the keyboard: a name, Tab, the test lamp's
# clip, Return.
probe() {
  practice_item p "Probe a point"
  xdotool type --delay 30 "$1"
  xdotool key Tab ctrl+a
  xdotool type --delay 30 "Ground"
  xdotool key Return
}
# The panel's live text, which a screen reader speaks, names the last reading.
reading_of() { find_accessible label "Test lamp, $1 to ground: .*" | cut -d'|' -f1; }
reads() { [ "$(reading_of "$1")" = "Test lamp, $1 to ground: $2 " ]; }

log "the test lamp on both ends of W52"
probe "W52, lower end"
wait_until 10 "the lamp's reading at W52's lower end" reads "W52, lower end" on
probe "W52, upper end"
wait_until 10 "the lamp's reading at W52's upper end" reads "W52, upper end" off
[ -n "${E2E_OUTPUT_DIR:-}" ] && mkdir -p "$E2E_OUTPUT_DIR" &&
  import -window root "$E2E_OUTPUT_DIR/practice-readings.png"

log "the call: W52, open wire (Alt+P, C)"
practice_item c "Call the fault"
# The kind has the keyboard and starts at "open wire"; Tab to the wire or part.
xdotool key Tab ctrl+a
xdotool type --delay 30 "W52"
xdotool key Return
score_read() { find_accessible label 'Score: 100 of 100' | grep -q .; }
wait_until 10 "the score in the Practice panel" score_read
[ -n "${E2E_OUTPUT_DIR:-}" ] && import -window root "$E2E_OUTPUT_DIR/practice-score.png"

# One line in the learner's results file, named by the address and the computer; the
# header first, after the byte-order mark.
results="$XDG_DATA_HOME/acu-wiring/acu-wiring/results-learner.one@example.org-$(hostname | tr -c 'A-Za-z0-9.@_\n-' '_').csv"
[ -f "$results" ] || fail "no results file: $(find "$XDG_DATA_HOME" -type f)"
[ "$(head -c 3 "$results" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "no byte-order mark"
[ "$(wc -l <"$results")" -eq 2 ] || fail "not one result: $(cat "$results")"
grep -q '^Learner One,Learner.One@example.org,,.*,exercise,01-upper-temperature-dead.json,.*,all found,W52: open wire,found,2,1,0,50,50,,0,0,100,' "$results" ||
  fail "the attempt is not written down: $(cat "$results")"
program_running || fail "the program ended by itself"
log "ok"
