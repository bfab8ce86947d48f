#!/usr/bin/env bash
# The Debian package: cpack makes it from the build folder; it is unpacked into a scratch
# root (never installed on this machine); its files, control data and desktop entry are
# checked; and the program is started through the desktop entry's Exec command, with the
# scratch root's bin first on the PATH, from a folder that is not its data folder. Its
# window must show the diagram, and File > Close must end it with status 0.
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
[ "$(field Maintainer)" = "Orvelle Tarnwick 1 ACU Wiring project" ] ||
  fail "maintainer '$(field Maintainer)'"
depends="$(field Depends)"
for library in libqt6widgets6 libqt6gui6 libqt6core6 libqt6multimedia6 libsndfile1 qt6-qpa-plugins; do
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
file -b "$root/usr/share/icons/hicolor/64x64/apps/acu-wiring.png" | grep -q "PNG image data, 64 x 64" ||
  fail "no 64 x 64 PNG icon"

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

choose_menu_item File
status="$(program_exit_status 10)"
[ "$status" -eq 0 ] || fail "File > Close: exit status $status"
log "ok"
