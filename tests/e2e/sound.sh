#!/usr/bin/env bash
# Real sound: the program plays into a private PulseAudio server's null sink, whose monitor
# is recorded. Silence at rest; a selector turn plays the switch and motor sounds; the motor
# sound stops when the actuators arrive, before the end of its file (2 s), as shown by a
# lever move whose single actuator step ends within half a second.
# Skipped (status 77) when PulseAudio or SoX is not installed.
source "$(dirname "$0")/lib.sh"

for tool in pulseaudio pacat parec sox; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

e2e_setup 190
# The sound server keeps its cookie under $HOME and its socket under $XDG_RUNTIME_DIR: both
# private to this test.
export HOME="$WORK_DIR/home"
mkdir -m 0700 "$HOME"
unset PULSE_CLIENTCONFIG
unset PULSE_SERVER
CLEANUP_COMMANDS+=("pulseaudio --kill 2>/dev/null")
pulseaudio --start --exit-idle-time=-1 --system=false -n --disable-shm=yes \
  --load="module-null-sink sink_name=acusink" --load=module-native-protocol-unix \
  --log-target=file:"$WORK_DIR/pulseaudio.log" >/dev/null 2>&1 ||
  fail "PulseAudio did not start (see its log)"
server_answers() { pactl info >/dev/null 2>&1; }
wait_until 10 "the sound server" server_answers
# Clients (the program among them) use this server and no other.
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"

# A silent stream keeps the null sink running at a low latency.
pacat -d acusink --latency-msec=20 --raw --format=s16le --rate=44100 --channels=2 </dev/zero \
  2>>"$WORK_DIR/pacat.log" &
EXTRA_PIDS+=($!)
readonly RATE=44100 BYTES_PER_SECOND=$((44100 * 4))
recording="$WORK_DIR/recording.raw"
parec -d acusink.monitor --latency-msec=20 --raw --format=s16le --rate=$RATE --channels=2 \
  >"$recording" 2>>"$WORK_DIR/parec.log" &
EXTRA_PIDS+=($!)
# The monitor delivers its first samples a second or two after the streams connect.
recording_runs() { [ "$(stat -c %s "$recording")" -gt 0 ]; }
wait_until 10 "the recording to start" recording_runs

start_program "$(copy_run_folder)"
wait_for_diagram

# Seconds recorded so far.
recorded() { awk -v bytes="$(stat -c %s "$recording")" -v rate="$BYTES_PER_SECOND" \
  'BEGIN { printf "%.3f\n", bytes / rate }'; }
# "RMS PEAK" of a stretch of the recording. Usage: loudness START_SECONDS LENGTH_SECONDS
loudness() {
  sox -t raw -e signed -b 16 -c 2 -r $RATE "$recording" -n trim "$1" "$2" stat 2>&1 |
    awk '/^RMS +amplitude/ { rms = $3 } /^Maximum amplitude/ { peak = $3 }
         END { print rms + 0, peak + 0 }'
}
expect_silence() {
  local rms peak
  read -r rms peak <<<"$(loudness "$2" "$3")"
  awk -v peak="$peak" 'BEGIN { exit !(peak < 0.01) }' ||
    fail "$1: expected silence from ${2}s for ${3}s, heard RMS $rms, peak $peak"
}
expect_sound() {
  local rms peak
  read -r rms peak <<<"$(loudness "$2" "$3")"
  awk -v rms="$rms" -v peak="$peak" 'BEGIN { exit !(rms > 0.02 && peak > 0.1) }' ||
    fail "$1: expected sound from ${2}s for ${3}s, heard RMS $rms, peak $peak"
  log "$1: RMS $rms, peak $peak"
}
wait_recorded() {
  local until_seconds="$1"
  long_enough() { awk -v now="$(recorded)" -v wanted="$until_seconds" 'BEGIN { exit !(now >= wanted) }'; }
  wait_until 10 "${until_seconds}s of recording" long_enough
}

sleep 0.6
rest="$(recorded)"
expect_silence "at rest" "$(awk -v t="$rest" 'BEGIN { print t - 0.5 }')" 0.5

log "upper selector 0 -> 1"
point_at 380 520
clicked="$(recorded)"
xdotool click 1
wait_recorded "$(awk -v t="$clicked" 'BEGIN { print t + 3 }')"
expect_sound "the turn" "$clicked" 0.6
expect_silence "after the actuators arrived" "$(awk -v t="$clicked" 'BEGIN { print t + 2.5 }')" 0.5

log "lower lever 0 -> 1 (one actuator step)"
click_at "$(lever_handle_x lower)" "$(lever_handle_y lower 0)"
sleep 0.6
moved="$(recorded)"
xdotool key Down
wait_recorded "$(awk -v t="$moved" 'BEGIN { print t + 2 }')"
expect_sound "the lever" "$moved" 0.3
# One step: the motor stops on the second tick (0.4 s), well before its sound's end at 2 s.
expect_silence "the motor after one step" "$(awk -v t="$moved" 'BEGIN { print t + 1.2 }')" 0.6

program_running || fail "the program ended by itself"
log "ok"
