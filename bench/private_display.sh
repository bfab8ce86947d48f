# Sourced by the bench scripts: a private X server and a quiet session for the programs they
# measure. Expects `work` (a scratch folder) and `xvfb_pid` (set here; the caller's cleanup
# stops it).

# Starts Xvfb on the first free display from :240 and exports DISPLAY; exits when none starts.
start_private_display() {
  local display
  for ((display = 240; display < 280; display++)); do
    [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ] && continue
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$display"
    for _ in $(seq 100); do
      xdpyinfo >/dev/null 2>&1 && break
      sleep 0.05
    done
    xdpyinfo >/dev/null 2>&1 && return 0
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  echo "no X server could be started" >&2
  exit 1
}

# Fresh settings, cache and runtime folders under `work`; no sound server.
quiet_session() {
  export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" && mkdir -m 0700 "$XDG_RUNTIME_DIR"
  printf 'autospawn = no\n' >"$work/pulse-client.conf"
  export PULSE_CLIENTCONFIG="$work/pulse-client.conf"
  unset QT_QPA_PLATFORM QT_SCALE_FACTOR WAYLAND_DISPLAY
}
