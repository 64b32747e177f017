# Shared by the scripts that start a private X display (with-test-display.sh,
# with-desk.sh): sourced, not run. The sourcing script sets `scratch` (a fresh
# folder) and adds every process it starts to `pids`.

# free_display_number FIRST: sets n to a display number from FIRST up with no lock
# file and no socket (FIRST + a random offset, so parallel runs rarely meet).
free_display_number() {
  n=$(($1 + RANDOM % 300))
  while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
}

# stop_desk: stops what was started, newest first, then anything else still on the
# display (programs the command started and left), and removes the scratch folder.
stop_desk() {
  local i pid alive env
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for _ in $(seq 50); do
    alive=0
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [ $alive -eq 0 ] && break
    sleep 0.1
  done
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  for env in /proc/[0-9]*/environ; do
    if { tr '\0' '\n' <"$env"; } 2>/dev/null | grep -qx "DISPLAY=:$n"; then
      pid=${env#/proc/}; pid=${pid%/environ}
      [ "$pid" != $$ ] && kill -9 "$pid" 2>/dev/null
    fi
  done
  rm -rf "$scratch"
  # A server killed hard leaves its lock file and socket behind.
  [ -e /tmp/.X$n-lock ] && ! kill -0 "$(tr -d ' ' </tmp/.X$n-lock)" 2>/dev/null &&
    rm -f /tmp/.X$n-lock /tmp/.X11-unix/X$n
  return 0
}

# private_session: a temporary home, config and runtime folder, so tests never
# touch the real user's files, in an X11 session also when started from a terminal
# of a Wayland desktop. Nothing under test reaches the maker's site: update checks
# and crash reports go to a local port where nobody listens, unless a test starts
# its own server.
private_session() {
  export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"
  export XDG_DATA_HOME="$scratch/home/.local/share" XDG_RUNTIME_DIR="$scratch/runtime"
  export NO_AT_BRIDGE=1 GTK_A11Y=none XDG_SESSION_TYPE=x11
  # The desktop's own session bus stays out of reach: a test that needs a bus starts one.
  unset DBUS_SESSION_BUS_ADDRESS
  export KESTRUN_SITE_URL=http://127.0.0.1:9/
  unset WAYLAND_DISPLAY
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# start_openbox LOG: openbox with its stock configuration less the print-screen
# binding (it runs scrot): here the program under test owns that key, as on a
# desktop set up for it.
start_openbox() {
  sed '/<keybind key="Print">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$scratch/openbox-rc.xml"
  openbox --sm-disable --config-file "$scratch/openbox-rc.xml" >"$1" 2>&1 &
  pids+=($!)
}

# start_tray: a tray host at the bottom right; returns once it is on the display.
start_tray() {
  trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 \
    --SetDockType true >"$scratch/trayer.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 600); do xdotool search --class trayer >/dev/null 2>&1 && return 0; sleep 0.05; done
  echo "trayer did not start" >&2
  tail -n 30 "$scratch/trayer.log" >&2
  return 1
}
