#!/usr/bin/env bash
# Runs a command on a private X display: Xvfb with openbox and a tray host, all
# started here and stopped on exit. The home and config folders are temporary, so
# tests never touch the real user's files.
#   KESTRUN_SCREEN=WxHxD sets the screen (default 1600x1200x24).
set -uo pipefail
. "$(dirname "$0")/desk-common.sh"
screen=${KESTRUN_SCREEN:-1600x1200x24}

free_display_number 90
scratch=$(mktemp -d /tmp/kestrun-test.XXXXXX)
pids=()
trap stop_desk EXIT INT TERM

# -noreset: the server would otherwise reset whenever its last client leaves (the
# start-up check below), and a client connecting during the reset is refused.
Xvfb ":$n" -screen 0 "$screen" -noreset -nolisten tcp +extension MIT-SHM +extension XFIXES \
  +extension DAMAGE +extension XTEST -ac >"$scratch/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.05; done
export DISPLAY=":$n"
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start"; cat "$scratch/xvfb.log"; exit 1; }
private_session

start_openbox "$scratch/openbox.log"
# A loaded machine can take seconds to start them; tests run without a window
# manager or tray host would fail in misleading ways, so say so and stop.
for _ in $(seq 600); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #' && break; sleep 0.05; done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #' ||
  { echo "openbox did not start"; cat "$scratch/openbox.log"; exit 1; }
start_tray || exit 1

"$@"
