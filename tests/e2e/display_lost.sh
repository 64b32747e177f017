#!/usr/bin/env bash
# When the X server goes away first (a log-out that ends the display), the
# program cannot end normally, yet it still saves its settings on the way out.
. "$(dirname "$0")/lib.sh"

# A display of its own, so ending it leaves the shared test display alone.
n=$((400 + RANDOM % 300))
while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
# -noreset: the readiness check below disconnects, and a server resetting then
# would refuse the program's connection.
Xvfb ":$n" -screen 0 800x600x24 -nolisten tcp -noreset >"$E2E_SCRATCH/xvfb.log" 2>&1 &
xvfb=$!
E2E_PIDS+=("$xvfb")
wait_until env DISPLAY=":$n" xdpyinfo || fail "private Xvfb did not start"

folder=$(fresh_program_folder)
DISPLAY=":$n" start_kestrun "$folder/kestrun"
DISPLAY=":$n" wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
[ ! -e "$folder/config" ] || fail "settings saved before the end"

kill "$xvfb"
wait_for_exit
[ -f "$folder/config" ] || fail "settings lost with the display: $(cat "$KESTRUN_LOG")"
[ "$(config_entries "$folder/config" | wc -l)" -eq 41 ] || fail "config incomplete"
echo "PASS"
