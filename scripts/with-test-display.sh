#!/usr/bin/env bash
# Runs a command on a private X display: Xvfb with openbox and a tray host, all
# started here and stopped on exit. The home and config folders are temporary, so
# tests never touch the real user's files.
#   KESTRUN_SCREEN=WxHxD sets the screen (default 1600x1200x24).
set -uo pipefail
screen=${KESTRUN_SCREEN:-1600x1200x24}

# A free display number: no lock file and no socket.
n=$((90 + RANDOM % 300))
while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done

scratch=$(mktemp -d /tmp/kestrun-test.XXXXXX)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  sleep 0.2
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  # Anything else still on the display (programs the tests started and left).
  for env in /proc/[0-9]*/environ; do
    if { tr '\0' '\n' <"$env"; } 2>/dev/null | grep -qx "DISPLAY=:$n"; then
      pid=${env#/proc/}; pid=${pid%/environ}
      [ "$pid" != $$ ] && kill -9 "$pid" 2>/dev/null
    fi
  done
  rm -rf "$scratch"
}
trap cleanup EXIT INT TERM

# -noreset: the server would otherwise reset whenever its last client leaves (the
# start-up check below), and a client connecting during the reset is refused.
Xvfb ":$n" -screen 0 "$screen" -noreset -nolisten tcp +extension MIT-SHM +extension XFIXES \
  +extension DAMAGE +extension XTEST -ac >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.05; done
export DISPLAY=":$n"
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1; }

export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/home/.local/share"
export XDG_RUNTIME_DIR="$scratch/runtime" NO_AT_BRIDGE=1 GTK_A11Y=none
# An X11 session, also when started from a terminal of a Wayland desktop.
unset WAYLAND_DISPLAY
export XDG_SESSION_TYPE=x11
# Nothing under test reaches the maker's site: update checks and crash reports go
# to a local port where nobody listens, unless a test starts its own server.
export KESTRUN_SITE_URL=http://127.0.0.1:9/
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# The stock openbox configuration binds the print-screen key to scrot; on the test
# display the program under test owns that key, as on a desktop set up for it.
sed '/<keybind key="Print">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$scratch/openbox-rc.xml"
openbox --sm-disable --config-file "$scratch/openbox-rc.xml" >"$scratch/openbox.log" 2>&1 &
pids+=($!)
# A loaded machine can take seconds to start them; tests run without a window
# manager or tray host would fail in misleading ways, so say so and stop.
for _ in $(seq 600); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #' && break; sleep 0.05; done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #' ||
  { echo "openbox did not start"; cat "$scratch/openbox.log"; exit 1; }
trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 \
  --SetDockType true >"$scratch/trayer.log" 2>&1 &
pids+=($!)
for _ in $(seq 600); do xdotool search --class trayer >/dev/null 2>&1 && break; sleep 0.05; done
xdotool search --class trayer >/dev/null 2>&1 ||
  { echo "trayer did not start"; cat "$scratch/trayer.log"; exit 1; }

"$@"
