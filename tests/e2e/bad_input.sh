#!/usr/bin/env bash
# Bad input and a full disk, on the program itself: a device or a named pipe given as a state
# file is refused at once with a message (no endless read, no hang); an empty, repeated or
# unused option is refused in one line with status 2 (no window that never ends); an export
# onto a full disk fails with the system's reason and leaves the old picture whole; names that
# are not UTF-8 are read and written byte for byte; --help and --version answer without a
# screen. The full disk is a 200 kB tmpfs where this runs as root, a file-size limit otherwise.
source "$(dirname "$0")/lib.sh"

e2e_setup 380
run="$(copy_run_folder)"

# Runs the program without a screen; prints its exit status. Its error stream goes to
# $WORK_DIR/err. Usage: run_quietly SECONDS ARGUMENTS...
run_quietly() {
  local seconds="$1" status=0
  shift
  (cd "$run" && DISPLAY= timeout "$seconds" ./acu-wiring "$@") >"$WORK_DIR/out" 2>"$WORK_DIR/err" ||
    status=$?
  printf '%s\n' "$status"
}

# Usage: expect_refusal STATUS TEXT ARGUMENTS...: the status, one line naming TEXT.
expect_refusal() {
  local want="$1" text="$2" status
  shift 2
  status="$(run_quietly 20 "$@")"
  [ "$status" -ne 124 ] || fail "acu-wiring $* did not end within 20 s"
  [ "$status" -eq "$want" ] || fail "acu-wiring $* ended with status $status, not $want: $(cat "$WORK_DIR/err")"
  [ "$(wc -l <"$WORK_DIR/err")" -eq 1 ] || fail "acu-wiring $* said more than one line: $(cat "$WORK_DIR/err")"
  grep -qF -- "$text" "$WORK_DIR/err" || fail "acu-wiring $* did not say \"$text\": $(cat "$WORK_DIR/err")"
}

mkfifo "$WORK_DIR/pipe.acu-state"
expect_refusal 1 "is a device, not a file" --state /dev/zero --export "$WORK_DIR/a.png"
expect_refusal 1 "is a named pipe, not a file" --state "$WORK_DIR/pipe.acu-state" --export "$WORK_DIR/a.png"
expect_refusal 2 "--export is given an empty value" --export ""
expect_refusal 2 "--export is given an empty value" --export=
expect_refusal 2 "--state is given an empty value" --state "" --export "$WORK_DIR/a.png"
expect_refusal 2 "--scale is given more than once" --scale 2 --scale 3 --export "$WORK_DIR/a.png"
expect_refusal 2 "--export is given more than once" --export "$WORK_DIR/a.png" --export "$WORK_DIR/b.png"
expect_refusal 2 "--lesson starts in the window" --export "$WORK_DIR/a.png" --lesson /nonexistent.json
# A device node as the picture (made here, so only root can): refused, and it stays a device.
if [ "$(id -u)" -eq 0 ] && mknod "$WORK_DIR/device.png" c 1 3 2>/dev/null; then
  expect_refusal 1 "\"device.png\": is a device, not a file" --export "$WORK_DIR/device.png"
  [ -c "$WORK_DIR/device.png" ] || fail "the export replaced the device node"
fi
[ ! -e "$WORK_DIR/a.png" ] && [ ! -e "$WORK_DIR/b.png" ] || fail "a refused command line wrote a picture"
log "bad files and command lines refused"

[ "$(run_quietly 20 --help)" -eq 0 ] && grep -q "^Usage:" "$WORK_DIR/out" || fail "--help did not print the usage"
[ "$(run_quietly 20 --version)" -eq 0 ] && grep -qE "^acu-wiring [0-9]+\.[0-9]+" "$WORK_DIR/out" ||
  fail "--version did not print the version"

# Names that are not UTF-8: a state named with Latin-1 bytes opens, a picture named so is
# written under exactly that name.
state=$'\xff\xfe-latin1-\xe9.acu-state'
cp "$(dirname "$0")/../fixtures/states/format1.acu-state" "$WORK_DIR/$state"
picture=$'\xe9t\xe9-\xff.png'
status="$(run_quietly 30 --state "$WORK_DIR/$state" --export "$WORK_DIR/$picture")"
[ "$status" -eq 0 ] || fail "the Latin-1 named state and picture gave status $status: $(cat "$WORK_DIR/err")"
[ -s "$WORK_DIR/$picture" ] || fail "the picture was not written under its own name: $(ls "$WORK_DIR")"
log "names that are not UTF-8 kept"

# A full disk: a picture too large for the room left, over a good one.
disk="$WORK_DIR/disk"
mkdir "$disk"
room_limit=""
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=200k tmpfs "$disk" 2>/dev/null; then
  CLEANUP_COMMANDS+=("umount '$disk'")
  reason="no space left on device"
else
  room_limit=190  # kB: every file the program writes stops there
  reason="file too large"
fi
status="$(run_quietly 30 --export "$disk/kept.png")"
[ "$status" -eq 0 ] || fail "the first picture could not be written: $(cat "$WORK_DIR/err")"
cp "$disk/kept.png" "$WORK_DIR/kept.png"
# A picture at scale 4 is several times larger than the room left.
status=0
(cd "$run" && { [ -z "$room_limit" ] || ulimit -f "$room_limit"; } &&
  DISPLAY= timeout 30 ./acu-wiring --export "$disk/kept.png" --scale 4) \
  >"$WORK_DIR/out" 2>"$WORK_DIR/err" || status=$?
[ "$status" -eq 1 ] || fail "an export onto a full disk gave status $status, not 1: $(cat "$WORK_DIR/err")"
grep -qF "\"kept.png\": $reason" "$WORK_DIR/err" || fail "the export did not say \"$reason\": $(cat "$WORK_DIR/err")"
cmp -s "$disk/kept.png" "$WORK_DIR/kept.png" || fail "the export onto a full disk changed the old picture"
[ -z "$(find "$disk" -name '.kept.png*')" ] || fail "the failed export left a temporary file"
log "a full disk reported ($reason), the old picture kept"

# In the window: a named pipe as the state file is an error box, and the window works.
start_program "$run" "./acu-wiring $WORK_DIR/pipe.acu-state"
wait_until 15 "the error box" error_box
wait_until 15 "the main window" find_main_window
program_running || fail "the program ended"
log "a named pipe in the window: a box, no hang"
