# Shared parts of the end-to-end tests, sourced by each test script: a private X server, a
# copy of the run folder, the program started in it as a user would, and probes of what the
# screen shows. Coordinates called "model" are those of the diagram (the client area below
# the menu bar); "window" coordinates include the menu bar.
#
# Environment (set by CTest):
#   ACU_RUN_DIR      the build's run folder: the program, its sounds and Images/
#   E2E_HELPER_DIR   the folder holding the helpers cursor_name and pixels
#   E2E_OUTPUT_DIR   optional: where a failing test leaves a screenshot and the program's log
#   ACU_SCREENSHOT   (startup_rest) where to save the rest-state screenshot
#   ACU_BINARY_DIR   (package) the build folder, where cpack runs

# Conditions polled by wait_until are small functions defined where they are used.
# shellcheck disable=SC2317
set -euo pipefail

readonly ACU_TITLE="Orvelle Tarnwick 1 ACU Wiring"
readonly MODEL_WIDTH=943
readonly MODEL_HEIGHT=642

# Colours as the pixels helper prints them.
readonly PAPER=ffffaa YELLOW=ffff00 BLACK=000000 WHITE=ffffff RED=ff0000 GREEN=008000
readonly BLUE=0000ff PURPLE=800080 BROWN=663300

E2E_NAME="$(basename "$0" .sh)"
WORK_DIR=""
XVFB_PID=""
APP_PID=""
APP_LOG=""
MAIN_WID=""
WINDOW_X=0
WINDOW_Y=0
MENU_HEIGHT=0
EXTRA_PIDS=()
CLEANUP_COMMANDS=()

now_ms() { local micro="${EPOCHREALTIME/./}"; echo $((micro / 1000)); }

log() { printf '[%s %s] %s\n' "$E2E_NAME" "$(date +%T.%3N)" "$*"; }

# Leaves a screenshot and the program's log for a failing test, then stops with status 1.
fail() {
  printf '[%s] FAIL: %s\n' "$E2E_NAME" "$*" >&2
  if [ "$BASHPID" = "$$" ] && [ -n "$APP_PID" ] && ! kill -0 "$APP_PID" 2>/dev/null; then
    local status=0
    wait "$APP_PID" 2>/dev/null || status=$?
    printf '[%s] the program had ended, exit status %s\n' "$E2E_NAME" "$status" >&2
    APP_PID=""
  fi
  if [ -n "${E2E_OUTPUT_DIR:-}" ] && [ -n "${DISPLAY:-}" ]; then
    mkdir -p "$E2E_OUTPUT_DIR"
    import -window root "$E2E_OUTPUT_DIR/$E2E_NAME-failure.png" 2>/dev/null || true
    [ -n "$APP_LOG" ] && cp "$APP_LOG" "$E2E_OUTPUT_DIR/$E2E_NAME-program.log" 2>/dev/null
    [ -f "$WORK_DIR/follow.log" ] && cp "$WORK_DIR/follow.log" "$E2E_OUTPUT_DIR/$E2E_NAME-follow.log"
    printf '[%s] screenshot and log in %s\n' "$E2E_NAME" "$E2E_OUTPUT_DIR" >&2
  fi
  exit 1
}

# Stops whatever this script started (by process id, or by the commands a test registered in
# CLEANUP_COMMANDS) and removes its scratch folder.
e2e_cleanup() {
  local pid command
  for pid in "$APP_PID" "${EXTRA_PIDS[@]}"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  for command in "${CLEANUP_COMMANDS[@]}"; do
    eval "$command" || true
  done
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  [ -n "$WORK_DIR" ] && rm -rf "$WORK_DIR"
  return 0
}

# Polls a command every 50 ms until it succeeds; fails after the timeout (seconds).
# Usage: wait_until SECONDS DESCRIPTION COMMAND [ARGS...]
wait_until() {
  local timeout="$1" what="$2"
  shift 2
  local deadline=$((SECONDS + timeout))
  until "$@" >/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${timeout}s waiting for: $what"
    sleep 0.05
  done
}

# A scratch folder, a private X server and a fresh runtime folder. Each test script names its
# own first display number, so that the scripts can run in parallel; a display already in use
# (by anyone) is skipped. Usage: e2e_setup FIRST_DISPLAY
e2e_setup() {
  : "${ACU_RUN_DIR:?ACU_RUN_DIR must name the run folder}"
  : "${E2E_HELPER_DIR:?E2E_HELPER_DIR must name the helpers folder}"
  trap e2e_cleanup EXIT
  trap 'exit 130' INT TERM
  WORK_DIR="$(mktemp -d "${TMPDIR:-/tmp}/acu-e2e-$E2E_NAME.XXXXXX")"
  APP_LOG="$WORK_DIR/program.log"

  local display deadline
  for ((display = $1; display < $1 + 40; display++)); do
    [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ] && continue
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$WORK_DIR/xvfb.log" 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$display"
    deadline=$((SECONDS + 10))
    while kill -0 "$XVFB_PID" 2>/dev/null && ! xdpyinfo_quiet && [ "$SECONDS" -lt "$deadline" ]; do
      sleep 0.05
    done
    kill -0 "$XVFB_PID" 2>/dev/null && xdpyinfo_quiet && break
    # Taken meanwhile by another server, or not starting: try the next display.
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  done
  [ -n "$XVFB_PID" ] || fail "no X server could be started (displays :$1 to :$((display - 1)))"
  log "X server on $DISPLAY"

  export XDG_RUNTIME_DIR="$WORK_DIR/runtime"
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  # The program's remembered settings (zoom, sound...) start from the defaults in every test.
  export XDG_CONFIG_HOME="$WORK_DIR/config"
  mkdir -p "$XDG_CONFIG_HOME"
  # No sound server here; never let the program's sound library start one of its own.
  printf 'autospawn = no\n' >"$WORK_DIR/pulse-client.conf"
  export PULSE_CLIENTCONFIG="$WORK_DIR/pulse-client.conf"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY SESSION_MANAGER
}

xdpyinfo_quiet() { xdpyinfo >/dev/null 2>&1; }

# A copy of the run folder that the test may change; prints its path.
copy_run_folder() {
  local copy="$WORK_DIR/run"
  rm -rf "$copy"
  cp -r "$ACU_RUN_DIR" "$copy"
  printf '%s\n' "$copy"
}

# Starts the program the way a user does: from its folder. Usage: start_program FOLDER [COMMAND]
start_program() {
  local folder="$1" command="${2:-./acu-wiring}"
  (cd "$folder" && exec $command) >"$APP_LOG" 2>&1 &
  APP_PID=$!
  log "program started (pid $APP_PID) in $folder"
}

program_running() { kill -0 "$APP_PID" 2>/dev/null; }

# Waits for the program to end and prints its exit status. Usage: program_exit_status SECONDS
program_exit_status() {
  local deadline=$((SECONDS + $1))
  while program_running; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program did not end within $1 s"
    sleep 0.05
  done
  local status=0
  wait "$APP_PID" || status=$?
  APP_PID=""
  printf '%s\n' "$status"
}

# Prints "x y width height" of a window; fails when it is gone.
window_geometry() {
  local info
  info="$(xwininfo -id "$1" 2>/dev/null)" || return 1
  awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
       /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}' <<<"$info"
}

# The visible windows with exactly this title, one "id x y width height" line each.
windows_titled() {
  local id geometry
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    geometry="$(window_geometry "$id")" || continue
    printf '%s %s\n' "$id" "$geometry"
  done
}

# The visible windows titled exactly like the program (main window, error boxes).
titled_windows() { windows_titled "$ACU_TITLE"; }

# True when the main window (the one as wide as the diagram) is shown; sets MAIN_WID, its
# position and the menu bar's height: the diagram's paper starts right below the menu bar
# (a status bar below the diagram makes the window taller than menu and diagram).
# With "any", the window may have any size (a scaled screen makes it wider than the diagram).
find_main_window() {
  local line column top
  line="$(titled_windows | awk -v w="$MODEL_WIDTH" -v h="$MODEL_HEIGHT" -v any="${1:-}" \
    'any == "any" || ($4 == w && $5 > h)' | awk 'NR == 1')"
  [ -n "$line" ] || return 1
  read -r MAIN_WID WINDOW_X WINDOW_Y _ height <<<"$line"
  column="$("$E2E_HELPER_DIR/pixels" "$((WINDOW_X + 2))" "$WINDOW_Y" 1 $((height - MODEL_HEIGHT + 1)))"
  top="$(tr ' ' '\n' <<<"$column" | grep -n -x -m1 "$PAPER" | cut -d: -f1)"
  [ -n "$top" ] || return 1
  MENU_HEIGHT=$((top - 1))
}

# True when an error box (a titled window smaller than the main window) is shown; prints it.
error_box() {
  titled_windows | awk -v w="$MODEL_WIDTH" '$4 < w' | grep .
}

# Waits for the main window and for the diagram to be painted in it.
wait_for_diagram() {
  wait_until 15 "the main window" find_main_window
  log "main window $MAIN_WID at $WINDOW_X,$WINDOW_Y; menu bar $MENU_HEIGHT px"
  # The bus wire W4 is drawn on every frame: its body shows once the first frame is up.
  diagram_painted() { [ "$(model_pixel 300 463)" = "$GREEN" ]; }
  wait_until 10 "the first frame of the diagram" diagram_painted
}

# Screen position of a model point.
screen_x() { echo $((WINDOW_X + $1)); }
screen_y() { echo $((WINDOW_Y + MENU_HEIGHT + $1)); }

# Pixels of a model rectangle, one sample. Usage: model_pixels X Y WIDTH HEIGHT
model_pixels() {
  "$E2E_HELPER_DIR/pixels" "$(screen_x "$1")" "$(screen_y "$2")" "$3" "$4"
}
model_pixel() { model_pixels "$1" "$2" 1 1; }

# A hash of a model rectangle's pixels.
region_hash() {
  "$E2E_HELPER_DIR/pixels" -H "$(screen_x "$1")" "$(screen_y "$2")" "$3" "$4" | cut -d' ' -f2
}

# How many pixels of a colour a model rectangle holds. Usage: count_colour COLOUR X Y W H
count_colour() {
  local colour="$1"
  shift
  model_pixels "$@" | tr ' ' '\n' | grep -c -x "$colour" || true
}

cursor_name() { "$E2E_HELPER_DIR/cursor_name"; }

# Moves the pointer to a model point through a point beside it, so that the program sees a
# move even when the pointer is already there. The two moves go in separate calls, each waited
# for, with a pause between: sent in one call they may reach the program as one move to where
# the pointer already was, which it ignores (and the next click then does nothing).
point_at() {
  local x="$1" y=$(($2 + MENU_HEIGHT))
  move_pointer "$((x + 1))" "$y"
  sleep 0.1
  move_pointer "$x" "$y"
  sleep 0.05
}

# Moves the pointer to window coordinates and waits until the server reports it there.
move_pointer() {
  xdotool mousemove --window "$MAIN_WID" "$1" "$2"
  local want_x=$((WINDOW_X + $1)) want_y=$((WINDOW_Y + $2))
  pointer_there() {
    local X Y SCREEN WINDOW
    eval "$(xdotool getmouselocation --shell 2>/dev/null)"
    [ "${X:-}" = "$want_x" ] && [ "${Y:-}" = "$want_y" ]
  }
  wait_until 3 "the pointer at $1,$2" pointer_there
}

click_at() {
  point_at "$1" "$2"
  xdotool click 1
}

# A click at window coordinates (menu bar included).
click_window() { xdotool mousemove --window "$MAIN_WID" "$1" "$2" click 1; }

# ----- wires -----------------------------------------------------------------------------
# A wire is named by "ORIENTATION X Y END BODY TRACER" (model coordinates from the wire
# table: H runs from X to END along Y, V from Y to END along X). Its 6 px body is drawn from
# 3 px before the centre line to 2 px after it, its 2 px tracer on the centre line and the one
# before it, and flow dashes (1 px) on the centre line only.

# The wires the tests watch, by number, with their coordinates resolved from the layout.
declare -A WIRE=(
  [4]="H 55 465 673 $GREEN $GREEN"      # the bus, always live
  [10]="V 599 200 465 $GREEN $GREEN"    # always live
  [14]="H 278 478 473 $BLUE $YELLOW"    # upper selector at or above 0
  [17]="H 163 610 236 $BLUE $BLACK"     # upper lever at 3
  [19]="H 147 578 236 $BLUE $RED"       # upper lever at 2
  [24]="H 131 508 236 $BLUE $BROWN"     # upper lever at 0
  [53]="V 368 285 405 $YELLOW $BLUE"    # upper selector at 0 (up) or below 0 (down)
  [54]="V 376 118 408 $YELLOW $WHITE"   # upper selector at 1
  [55]="V 384 118 418 $YELLOW $RED"     # upper selector at 2
  [56]="V 392 118 428 $YELLOW $BROWN"   # upper selector at 3
  [57]="V 400 118 438 $YELLOW $BLACK"   # upper selector at 4
  [85]="V 673 218 408 $BROWN $YELLOW"   # lower selector at 0
  [86]="V 681 218 408 $BROWN $GREEN"    # lower selector at 1
  [95]="H 685 508 763 $PURPLE $WHITE"   # lower lever at 0
  [96]="H 685 543 771 $PURPLE $RED"     # lower lever at 1
  [97]="H 685 578 779 $PURPLE $BROWN"   # lower lever at 2
  [98]="H 685 610 795 $PURPLE $BLACK"   # lower lever at 3
  [99]="H 545 388 850 $BLUE $BLUE"      # upper selector below 0
)

# Asserts the flows of several wires, sampled at the same time.
# Usage: expect_flows CONTEXT "NUMBER=EXPECTED"...
expect_flows() {
  local context="$1" item index=0
  shift
  local -a pids=()
  for item in "$@"; do
    wire_flow "${WIRE[${item%%=*}]}" >"$WORK_DIR/flow.$index" &
    pids+=($!)
    index=$((index + 1))
  done
  index=0
  for item in "$@"; do
    wait "${pids[$index]}" || fail "$context: W${item%%=*}: sampling failed"
    [ "$(cat "$WORK_DIR/flow.$index")" = "${item#*=}" ] ||
      fail "$context: W${item%%=*}: expected '${item#*=}', saw '$(cat "$WORK_DIR/flow.$index")'"
    index=$((index + 1))
  done
}

# Waits for the first expectation (the frame after a change shows the new flows), then
# asserts the rest. Usage: wait_for_flows CONTEXT "NUMBER=EXPECTED"...
wait_for_flows() {
  local context="$1" first="$2"
  shift 2
  wait_for_flow 3 "$context: W${first%%=*}" "${WIRE[${first%%=*}]}" "${first#*=}"
  [ $# -eq 0 ] || expect_flows "$context" "$@"
}

# Samples a wire's strip: prints per sample, for every position along the wire, one of
#   "-" the wire is hidden here (another wire crosses on top), "." its tracer shows,
#   "Y" a yellow dash, "B" a black dash, "?" anything else.
# Usage: wire_samples "WIRE" SAMPLES INTERVAL_MS
wire_samples() {
  local orientation x y end body tracer
  read -r orientation x y end body tracer <<<"$1"
  local rect
  if [ "$orientation" = H ]; then
    rect="$(screen_x "$x") $(screen_y $((y - 3))) $((end - x + 1)) 6"
  else
    rect="$(screen_x $((x - 3))) $(screen_y "$y") 6 $((end - y + 1))"
  fi
  # shellcheck disable=SC2086
  "$E2E_HELPER_DIR/pixels" -n "$2" -i "$3" $rect | awk -v o="$orientation" -v body="$body" \
    -v tracer="$tracer" -v yellow="$YELLOW" -v black="$BLACK" '
    {
      n = NF / 6
      line = ""
      for (i = 0; i < n; i++) {
        for (k = 0; k < 6; k++) p[k] = (o == "H") ? $(k * n + i + 1) : $(i * 6 + k + 1)
        if (p[0] != body || p[1] != body || p[4] != body || p[5] != body || p[2] != tracer) {
          line = line "-"
        } else if (p[3] == tracer) {
          line = line "."
        } else if (p[3] == yellow) {
          line = line "Y"
        } else if (p[3] == black) {
          line = line "B"
        } else {
          line = line "?"
        }
      }
      # Dashes of this wire are 2 (vertical) or 3 (horizontal) px long; a lone dash pixel
      # belongs to the dash of a wire crossing this one (flows are painted over all wires).
      out = ""
      for (i = 1; i <= n; i++) {
        c = substr(line, i, 1)
        if ((c == "Y" || c == "B") && substr(line, i - 1, 1) != c && substr(line, i + 1, 1) != c) c = "-"
        out = out c
      }
      print out
    }'
}

# Judges a wire's flow from fast samples of it; prints one of
#   "dead"                         no dash in any sample
#   "live COLOUR forward|backward" dashes of one colour moving along increasing (forward:
#                                  rightward or downward) or decreasing coordinates
#   "unclear: ..."                 anything else (too few visible positions, dashes that do
#                                  not move, mixed colours, an unknown colour on the line)
# Dashes repeat every 15 px and advance 3 px a frame; every fourth frame the pattern steps
# back 9 px, so forward motion shifts the pattern by 3 or 6 (mod 15), backward by 12 or 9.
# Usage: wire_flow "WIRE" [SAMPLES [INTERVAL_MS]]
wire_flow() {
  wire_samples "$1" "${2:-30}" "${3:-15}" | awk '
    {
      samples++
      visible = gsub(/[^-]/, "&")
      if (visible < length($0) * 0.4) { hidden++ }
      if (gsub(/\?/, "?") > visible * 0.1) { unknown++ }
      if (index($0, "Y")) { colours["Y"] = 1 }
      if (index($0, "B")) { colours["B"] = 1 }
      # The residue (mod 15) where most dashes start.
      delete starts
      best = -1; bestCount = 0
      for (i = 1; i <= length($0); i++) {
        c = substr($0, i, 1)
        if ((c == "Y" || c == "B") && (i == 1 || substr($0, i - 1, 1) == ".")) {
          r = i % 15
          if (++starts[r] > bestCount) { bestCount = starts[r]; best = r }
        }
      }
      if (best < 0) next
      dashed++
      if (previous != "" && best != previous) {
        shift = (best - previous + 15) % 15
        if (shift == 3 || shift == 6) forward++
        else if (shift == 9 || shift == 12) backward++
        else odd++
      }
      previous = best
    }
    END {
      ncolours = 0; for (c in colours) { ncolours++; colour = c }
      if (hidden > samples / 2) { print "unclear: the wire is mostly hidden"; exit }
      if (unknown > samples / 2) { print "unclear: unexpected colours on the centre line"; exit }
      if (dashed == 0) { print "dead"; exit }
      if (ncolours > 1) { print "unclear: dashes of two colours"; exit }
      moves = forward + backward + odd
      name = (colour == "Y") ? "yellow" : "black"
      if (moves < 3) { printf "unclear: %s dashes that hardly move (%d moves)\n", name, moves; exit }
      if (forward >= 0.75 * moves) { print "live " name " forward"; exit }
      if (backward >= 0.75 * moves) { print "live " name " backward"; exit }
      printf "unclear: %s dashes, %d forward, %d backward, %d other moves\n", name, forward, backward, odd
    }'
}

# Asserts a wire's flow. EXPECTED: "dead" or "live yellow|black forward|backward".
# Usage: expect_flow NAME "WIRE" EXPECTED
expect_flow() {
  local actual
  actual="$(wire_flow "$2")"
  [ "$actual" = "$3" ] || fail "$1: expected '$3', saw '$actual'"
}

# Waits until a wire shows the expected flow (after a change of the controls, the next
# frame shows the new flows). Usage: wait_for_flow SECONDS NAME "WIRE" EXPECTED
wait_for_flow() {
  local deadline=$((SECONDS + $1)) actual
  while :; do
    actual="$(wire_flow "$3" 24 15)"
    [ "$actual" = "$4" ] && return 0
    [ "$SECONDS" -lt "$deadline" ] || fail "$2: expected '$4', saw '$actual'"
  done
}

# ----- components --------------------------------------------------------------------------

# The actuators' pictures (top-left corners in the model). Their crank (flap and rod) lies in
# the picture's left part, which no wire or caption crosses.
declare -A ACTUATOR_AT=(
  [UpperQuantity]="88 30" [SuctionThrottlingValve]="190 130" [LeftRecirculationFlap]="20 250"
  [UpperTemperature]="325 30" [BullsEyesFlap]="430 130" [WaterTap]="524 30"
  [LowerTemperature]="630 130" [LowerQuantity]="720 30" [RightRecirculationFlap]="820 250")

# A hash of the crank part of an actuator's picture: equal hashes, equal positions.
actuator_hash() {
  local x y
  read -r x y <<<"${ACTUATOR_AT[$1]}"
  region_hash "$x" $((y + 15)) 72 60
}

# Runs an action, then follows actuators until none has changed for 700 ms (the step timer
# ticks every 200 ms), sampling their pictures every 20 ms; sets POSES[NAME] to the positions
# each showed, in order, as picture hashes, starting with the one before the action.
# Usage: follow_actuators TIMEOUT_SECONDS "NAME..." ACTION [ARGS...]
declare -A POSES=()
follow_actuators() {
  local timeout_ms=$(($1 * 1000)) names="$2"
  shift 2
  local -a rectangles=() before=()
  local name x y
  for name in $names; do
    read -r x y <<<"${ACTUATOR_AT[$name]}"
    rectangles+=("$(screen_x "$x")" "$(screen_y $((y + 15)))" 72 60)
    before+=("$(actuator_hash "$name")")
  done
  "$@"
  local result
  result="$("$E2E_HELPER_DIR/pixels" -H -n $((timeout_ms / 20 + 1)) -i 20 "${rectangles[@]}" |
    awk -v record="$WORK_DIR/follow.log" -v names="$names" -v before="${before[*]}" '
      NR == 1 {
        print "follow " names > record
        split(before, first, " ")
        for (k = 2; k <= NF; k++) { current[k] = first[k - 1]; poses[k] = " " first[k - 1] }
      }
      {
        for (k = 2; k <= NF; k++) {
          if ($k != current[k]) {
            current[k] = $k; poses[k] = poses[k] " " $k; changed = $1
            print $0 > record
          }
        }
        if ($1 - changed >= 700) { stable = 1; exit }
      }
      END {
        if (!stable) { print "moving"; exit }
        for (k = 2; k <= NF; k++) print substr(poses[k], 2)
      }')"
  [ "$result" != moving ] || fail "actuators still moving after $((timeout_ms / 1000)) s: $names"
  POSES=()
  local -a lines
  mapfile -t lines <<<"$result"
  local index=0
  for name in $names; do
    POSES[$name]="${lines[$index]}"
    index=$((index + 1))
  done
}

# The number of steps an actuator made in the last follow_actuators.
steps_of() {
  local -a poses
  read -r -a poses <<<"${POSES[$1]}"
  echo $((${#poses[@]} - 1))
}

# The i-th position (0: where it started) an actuator showed in the last follow_actuators.
pose_of() {
  local -a poses
  read -r -a poses <<<"${POSES[$1]}"
  echo "${poses[$2]:-}"
}

final_pose_of() { echo "${POSES[$1]##* }"; }

# Asserts what an actuator did in the last follow_actuators: how many steps, and optionally
# the picture it ended on. Usage: expect_steps NAME STEPS [FINAL_HASH]
expect_steps() {
  local steps
  steps="$(steps_of "$1")"
  [ "$steps" = "$2" ] || fail "$1: expected $2 steps, saw $steps (${POSES[$1]})"
  if [ $# -gt 2 ] && [ "$(final_pose_of "$1")" != "$3" ]; then
    fail "$1: ended on picture $(final_pose_of "$1"), expected $3"
  fi
}

# The relays' pictures (32 x 30): the coil is black while the relay is on (state 1) and red
# while it is off (state 0).
declare -A RELAY_AT=([1]="552 220" [2]="572 170")

# Prints "black", "red" or "mixed" for a relay's coil (the picture's left part, inside its
# frame and clear of the wires that end on it).
relay_coil() {
  local x y red black
  read -r x y <<<"${RELAY_AT[$1]}"
  red="$(count_colour "$RED" $((x + 1)) $((y + 3)) 20 24)"
  black="$(count_colour "$BLACK" $((x + 1)) $((y + 3)) 20 24)"
  if [ "$red" -gt 20 ] && [ "$black" -lt 30 ]; then
    echo red
  elif [ "$red" -eq 0 ] && [ "$black" -gt 40 ]; then
    echo black
  else
    echo "mixed (red $red, black $black)"
  fi
}

expect_relay() {
  local coil
  coil="$(relay_coil "$1")"
  [ "$coil" = "$2" ] || fail "relay $1: expected a $2 coil, saw $coil"
}

# The air levers: vertical sliders (client rectangles (240,496,45,126) and (640,496,45,126)),
# position 0 ("In") at the top. LEVER_HANDLE_X is the left edge of each one's handle.
declare -A LEVER_HANDLE_X=([upper]=259 [lower]=651)
readonly LEVER_TOP=497 LEVER_STEP=37

# The position a lever's handle shows (0..3), from the first row its handle covers.
lever_position() {
  local top
  top="$(model_pixels "${LEVER_HANDLE_X[$1]}" 496 15 126 | tr ' ' '\n' | awk -v paper="$PAPER" '
    { row = int((NR - 1) / 15); if ($1 != paper) count[row]++ }
    END { for (r = 0; r < 126; r++) if (count[r] >= 10) { print r + 496; exit } }')"
  [ -n "$top" ] || { echo none; return; }
  echo $(((top - LEVER_TOP + LEVER_STEP / 2) / LEVER_STEP))
}

expect_lever() {
  local deadline=$((SECONDS + 3)) position
  until position="$(lever_position "$1")" && [ "$position" = "$2" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$1 lever: expected its handle at $2, saw $position"
    sleep 0.05
  done
}

# The model point at the middle of a lever's handle in a position.
lever_handle_x() { echo $((LEVER_HANDLE_X[$1] + 7)); }
lever_handle_y() { echo $((LEVER_TOP + 5 + LEVER_STEP * $2)); }

# The selector knobs' pictures: a hash of each one's inner part.
knob_hash() {
  case "$1" in
    upper) region_hash 292 492 150 120 ;;
    lower) region_hash 467 492 140 120 ;;
  esac
}

# The pointer shapes. ARROW_CURSOR and HAND_CURSOR are learnt by learn_cursors.
ARROW_CURSOR=""
HAND_CURSOR=""

cursor_is() { [ "$(cursor_name)" = "$1" ]; }
cursor_is_not() { [ "$(cursor_name)" != "$1" ]; }

# Learns the arrow (pointer over the diagram away from the knobs) and the hand (pointer in a
# turning zone, model point X Y) as the X server reports them. Usage: learn_cursors X Y
learn_cursors() {
  point_at 300 300
  sleep 0.2
  ARROW_CURSOR="$(cursor_name)"
  point_at "$1" "$2"
  wait_until 3 "the cursor to change over a turning zone" cursor_is_not "$ARROW_CURSOR"
  HAND_CURSOR="$(cursor_name)"
  log "cursors: arrow '$ARROW_CURSOR', hand '$HAND_CURSOR'"
  # Named cursors come from the cursor theme: check they are the right shapes. (Unnamed ones
  # print as image hashes, and only their difference can be checked.)
  case "$ARROW_CURSOR" in
    image-*|left_ptr|default|arrow|top_left_arrow) ;;
    *) fail "the pointer over the diagram is '$ARROW_CURSOR', not an arrow" ;;
  esac
  case "$HAND_CURSOR" in
    image-*|pointer|hand1|hand2|pointing_hand) ;;
    *) fail "the pointer over a turning zone is '$HAND_CURSOR', not a hand" ;;
  esac
}

expect_cursor_at() {
  local shape="$3" expected
  [ "$shape" = hand ] && expected="$HAND_CURSOR" || expected="$ARROW_CURSOR"
  point_at "$1" "$2"
  local deadline=$((SECONDS + 3))
  until cursor_is "$expected"; do
    [ "$SECONDS" -lt "$deadline" ] ||
      fail "pointer at model ($1,$2): expected the $shape cursor '$expected', saw '$(cursor_name)'"
    sleep 0.05
  done
}

# Turns a selector as a user does: points into the zone, waits for the hand, clicks.
turn_at() {
  expect_cursor_at "$1" "$2" hand
  xdotool click 1
}

# ----- menus and dialogs -------------------------------------------------------------------

# Prints "id x y width height" of a visible window with exactly this title; fails if none.
window_titled() { windows_titled "$1" | awk 'NR == 1 { print } END { exit NR == 0 }'; }

# Prints "x y width height" of the open popup menu; fails if none. A popup menu is a visible
# window of the program without a title, under 400 px high.
popup_menu() {
  local id name geometry
  for id in $(xdotool search --onlyvisible --class acu-wiring 2>/dev/null); do
    [ "$id" = "$MAIN_WID" ] && continue
    name="$(xdotool getwindowname "$id" 2>/dev/null)" || continue
    [ "$name" = "$ACU_TITLE" ] || [ "$name" = About ] && continue
    geometry="$(window_geometry "$id")" || continue
    awk '{ exit !($4 > 0 && $4 < 400) }' <<<"$geometry" || continue
    printf '%s\n' "$geometry"
    return 0
  done
  return 1
}

# Opens a menu of the menu bar with a click on its title, then clicks an item: File's last
# (Close) or Help's first (About the model). The titles sit at the left of the menu bar:
# "File", "Edit", "View", "Practice", then "Help".
# Usage: choose_menu_item File|Help
choose_menu_item() {
  local title_x
  case "$1" in
    File) title_x=18 ;;
    Edit) title_x=50 ;;
    View) title_x=86 ;;
    Practice) title_x=132 ;;
    Help) title_x=178 ;;
  esac
  click_window "$title_x" $((MENU_HEIGHT / 2))
  wait_until 5 "the $1 menu to open" popup_menu
  local x y width height
  read -r x y width height <<<"$(popup_menu)"
  if [ "$1" = File ]; then
    xdotool mousemove $((x + width / 2)) $((y + height - 10)) click 1
  else
    xdotool mousemove $((x + width / 2)) $((y + 10)) click 1
  fi
}

# ----- The accessibility bus ----------------------------------------------------------------
readonly AT_SPI_LAUNCHER=/usr/libexec/at-spi-bus-launcher

# Stops the script with status 77 (skipped) where the accessibility bus or its Python
# bindings are missing. Call before e2e_setup.
skip_without_accessibility_bus() {
  if ! [ -x "$AT_SPI_LAUNCHER" ] || ! command -v dbus-daemon >/dev/null ||
    ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    echo "at-spi2-core, dbus-daemon or python3-pyatspi missing: skipped"
    exit 77
  fi
}

# A private session bus, and the accessibility bus launched on it; both are stopped at the
# end with everything they started. Programs started after this are read over the bus.
BUS_PID=""
LAUNCHER_PID=""
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    descendants "$child"
    echo "$child"
  done
}
stop_buses() {
  local pid
  for pid in $( [ -n "$LAUNCHER_PID" ] && descendants "$LAUNCHER_PID") $LAUNCHER_PID $BUS_PID; do
    kill "$pid" 2>/dev/null || true
  done
}
start_accessibility_bus() {
  CLEANUP_COMMANDS+=(stop_buses)
  { read -r DBUS_SESSION_BUS_ADDRESS; read -r BUS_PID; } < <(
    dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)
  export DBUS_SESSION_BUS_ADDRESS
  "$AT_SPI_LAUNCHER" --launch-immediately >"$WORK_DIR/at-spi.log" 2>&1 &
  LAUNCHER_PID=$!
  log "session bus $BUS_PID, accessibility bus launcher $LAUNCHER_PID"
  export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}
