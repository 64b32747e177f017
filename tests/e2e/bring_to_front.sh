#!/usr/bin/env bash
# A second start brings the first instance's main dialog back on the screen,
# restored and active, whether it was hidden in the tray, minimised or already in
# front; the second start ends with status 0 and never shows a window.
. "$(dirname "$0")/lib.sh"

export XDG_RUNTIME_DIR="$E2E_SCRATCH/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket="$XDG_RUNTIME_DIR/kestrun-5765"
folder=$(fresh_program_folder)
printf '[System]\nAutoUpdate=0\nAutoRun=0\nCloseToTray=1\n' >"$folder/config"

start_kestrun "$folder/kestrun"
first=$KESTRUN_PID
id=$(wait_for_window "$MAIN_TITLE" "$first")
wait_until test -S "$socket" || fail "the first instance registered no service"

in_front() { shown_on_screen "$id" && [ "$(xdotool getactivewindow 2>/dev/null)" = "$id" ]; }

# second_start WHAT: starts the program again and waits for its end; fails when it
# ends with another status or shows any window (the tray icon's included) meanwhile.
second_start() {
    local what=$1 second deadline=$((SECONDS + E2E_TIMEOUT))
    start_kestrun "$folder/kestrun"
    second=$KESTRUN_PID
    while kill -0 "$second" 2>/dev/null; do
        [ -z "$(xdotool search --all --onlyvisible --pid "$second" "" 2>/dev/null)" ] ||
            fail "$what: the second start showed a window"
        [ $SECONDS -lt $deadline ] || fail "$what: the second start still runs"
        sleep 0.05
    done
    wait_for_exit "$second"
    [ "$KESTRUN_STATUS" -eq 0 ] || fail "$what: the second start ended with status $KESTRUN_STATUS"
}

# Hidden in the tray (closed with closeToTray on).
press_keys_in "$id" alt+F4
wait_until is_hidden "$id" || fail "closing did not hide the dialog"
second_start "hidden"
wait_until in_front || fail "hidden: the dialog did not come back in front"

# Minimised.
xdotool windowminimize "$id"
wait_until is_minimised "$id" || fail "the dialog did not minimise"
second_start "minimised"
wait_until in_front || fail "minimised: the dialog was not restored in front"

# Already in front: it stays so.
second_start "in front"
in_front || fail "in front: the dialog left the front"

kill -0 "$first" || fail "the first instance ended"
end_modal_run "$first"
wait_for_exit "$first"
[ "$KESTRUN_STATUS" -eq 0 ] || fail "the first instance ended with status $KESTRUN_STATUS"
echo "PASS"
