#!/usr/bin/env bash
# The Debian package: cpack makes it from the build folder; it is unpacked into a scratch
# root (never installed on this machine); its files, control data and desktop entry are
# checked; and the program is started through the desktop entry's Exec command, with the
# scratch root's bin first on the PATH, from a folder that is not its data folder. Its
# window must show the diagram and carry its icon, and File > Close must end it with status 0.
# Then the program is started without its launcher from an empty folder, with its data and
# without.
source "$(dirname "$0")/lib.sh"

: "${ACU_BINARY_DIR:?ACU_BINARY_DIR must name the build folder}"
e2e_setup 200

log "cpack"
started="$(now_ms)"
cpack --config "$ACU_BINARY_DIR/CPackConfig.cmake" -B "$WORK_DIR/package" >"$WORK_DIR/cpack.log" 2>&1 ||
  { cat "$WORK_DIR/cpack.log" >&2; fail "cpack failed"; }
log "cpack took $(($(now_ms) - started)) ms"
debs=("$WORK_DIR"/package/acu-wiring_*.deb)
{ [ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ]; } || fail "expected one acu-wiring .deb, found: ${debs[*]}"
deb="${debs[0]}"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = acu-wiring ] || fail "package name '$(field Package)'"
# The maintainer is a build setting: a name and an address.
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "maintainer '$(field Maintainer)'"
depends="$(field Depends)"
for library in libqt6widgets6 libqt6gui6 libqt6core6 libqt6multimedia6 libsndfile1 qt6-qpa-plugins \
  fonts-dejavu-extra; do
  [[ ", $depends" == *", $library "* || ", $depends," == *", $library,"* ]] ||
    fail "Depends lacks $library: $depends"
done

root="$WORK_DIR/root"
dpkg -x "$deb" "$root"
program="$root/usr/libexec/acu-wiring/acu-wiring"
data="$root/usr/share/acu-wiring"
desktop="$root/usr/share/applications/acu-wiring.desktop"
[ -x "$root/usr/bin/acu-wiring" ] || fail "no launcher usr/bin/acu-wiring"
[ -x "$program" ] || fail "no program usr/libexec/acu-wiring/acu-wiring"
file -b "$program" | grep -q "ELF.*, stripped" || fail "the program is not a stripped ELF file"
for sound in Switch.wav Motor.wav CLICKERX.WAV; do
  cmp -s "$ACU_RUN_DIR/$sound" "$data/$sound" || fail "data: $sound differs from the run folder's"
done
diff -r "$ACU_RUN_DIR/Images" "$data/Images" >/dev/null || fail "data: Images/ differs from the run folder's"
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/acu-wiring.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
  file -b "$root/usr/share/icons/hicolor/${size}x$size/apps/acu-wiring.png" |
    grep -q "PNG image data, $size x $size" || fail "no $size x $size PNG icon"
done
for document in usr/share/man/man6/acu-wiring.6.gz usr/share/doc/acu-wiring/copyright \
  usr/share/doc/acu-wiring/changelog.gz; do
  [ -s "$root/$document" ] || fail "no $document"
done
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || fail "no AppStream metadata"

entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Name)" = "$ACU_TITLE" ] || fail "desktop entry Name '$(entry Name)'"
[ "$(entry Icon)" = acu-wiring ] || fail "desktop entry Icon '$(entry Icon)'"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
else
  log "desktop-file-validate not installed: desktop entry not validated"
fi

# Start it as a menu would: the Exec command without field codes, found on the PATH.
exec_command="$(entry Exec | sed 's/ *%[fFuUdDnNickvm]//g')"
[ -n "$exec_command" ] || fail "desktop entry without Exec"
mkdir "$WORK_DIR/elsewhere"
export PATH="$root/usr/bin:$PATH"
[ "$(command -v "${exec_command%% *}")" = "$root/usr/bin/acu-wiring" ] ||
  fail "Exec '$exec_command' does not start the unpacked launcher"
start_program "$WORK_DIR/elsewhere" "$exec_command"
wait_for_diagram
expect_flows "installed program at rest" 4="live yellow forward" 54=dead
expect_relay 2 black
# The pictures came from the package's data folder: the knobs and an actuator are drawn.
for picture in "upper knob:292 492 150 120" "lower knob:467 492 140 120" "WaterTap:524 45 72 60"; do
  # shellcheck disable=SC2086 # the rectangle's four numbers
  colours="$(model_pixels ${picture#*:} | tr ' ' '\n' | sort -u | wc -l)"
  [ "$colours" -gt 10 ] || fail "the ${picture%%:*} is not drawn ($colours colours)"
done
[ "$(readlink "/proc/$APP_PID/exe")" = "$program" ] || fail "the running program is not the unpacked one"

# The window carries its icon.
# (The property may follow the window's first frame on a loaded machine.)
window_has_icon() { xprop -id "$MAIN_WID" _NET_WM_ICON | grep -q "_NET_WM_ICON(CARDINAL) = "; }
wait_until 5 "the window's icon" window_has_icon

choose_menu_item File
status="$(program_exit_status 10)"
[ "$status" -eq 0 ] || fail "File > Close: exit status $status"

# A file name on the launcher's command line means what it means in the caller's folder.
(cd "$WORK_DIR/elsewhere" && DISPLAY= acu-wiring --export relative.png) ||
  fail "the launcher's export of a relative name failed"
[ -s "$WORK_DIR/elsewhere/relative.png" ] || fail "the launcher wrote the picture somewhere else"

# The program itself, without the launcher, started from an empty folder: it finds the data
# in the installed data folder beside its own.
mkdir "$WORK_DIR/empty"
start_program "$WORK_DIR/empty" "$program"
wait_for_diagram
[ "$(readlink "/proc/$APP_PID/cwd")" = "$data" ] || fail "the program does not run in its data folder"
choose_menu_item File
status="$(program_exit_status 10)"
[ "$status" -eq 0 ] || fail "started from an empty folder: exit status $status"

# With the data really missing, the error box comes up and the message (also written to the
# standard error stream) names the file and the folders tried.
mv "$data" "$data.away"
start_program "$WORK_DIR/empty" "$program"
wait_until 15 "the error box" error_box
! find_main_window || fail "data missing: a main window is shown"
text="$(cat "$APP_LOG")"
for expected in "The data file Switch.wav was not found. Folders tried:" \
  "$WORK_DIR/empty (the working folder)" "$root/usr/libexec/acu-wiring (the program's folder)" \
  "$data (the installed data folder)"; do
  [[ "$text" == *"$expected"* ]] || fail "data missing: the message lacks '$expected': $text"
done
xdotool key Return
status="$(program_exit_status 10)"
[ "$status" -ne 0 ] || fail "data missing: exit status 0"
mv "$data.away" "$data"
log "ok"
