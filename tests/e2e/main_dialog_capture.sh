#!/usr/bin/env bash
# Full-screen captures started from the Capture button and from the hot key while
# the main dialog is shown, minimised and hidden in the tray: each gives a file,
# the dialog is never in the picture, and the dialog and the tray icon return to
# their state.
. "$(dirname "$0")/lib.sh"

fixtures=$KESTRUN_BUILD_DIR/fixtures
folder=$(fresh_program_folder)
capture_config "$folder" 3

# A known colour behind the dialog: whatever of the dialog a picture kept shows.
background=2A7F3E
"$fixtures/solid_window" 100 100 1400 1000 "$background" >"$E2E_SCRATCH/solid.out" &
E2E_PIDS+=($!)
wait_until grep -q mapped "$E2E_SCRATCH/solid.out" || fail "the background window did not show"

start_kestrun "$folder/kestrun"
id=$(wait_for_window "$MAIN_TITLE" "$KESTRUN_PID")
eval "$(xdotool getwindowgeometry --shell "$id")"
# The dialog's client area and its title bar above it.
area="$X $((Y - 30)) $WIDTH $((HEIGHT + 30))"

# captured N WHAT: waits for the Nth file and checks that it shows only the
# background where the dialog was.
captured() {
    local n=$1 what=$2 file colours
    file=$(saved_capture "$n" "$what")
    colours=$("$fixtures/png_colours" "$file" $area)
    [ "$(echo "$colours" | head -1)" = "1600x1200" ] || fail "$what: not the whole screen"
    [ "$(echo "$colours" | tail -n +2)" = "#$background" ] ||
        fail "$what: the dialog shows in the picture ($(xprop -id "$id" WM_STATE _NET_WM_STATE | tr '\n' ' ')) ($(echo "$colours" | tail -n +2 | wc -l) colours)"
}
shown() { xwininfo -id "$id" | grep -q "IsViewable" && ! is_minimised "$id"; }
# The tray icon is on the screen: the program's small window named after it (the
# icon is taken away for each capture and put back afterwards).
tray_icon_shown() {
    local w
    for w in $(xdotool search --all --pid "$KESTRUN_PID" --name '^kestrun$' 2>/dev/null); do
        xwininfo -id "$w" 2>/dev/null | grep -q "IsViewable" && return 0
    done
    return 1
}
icon_back() { wait_until tray_icon_shown || fail "$1: the tray icon did not come back"; }

# Shown: the Capture button, then the hot key.
xdotool mousemove --window "$id" 83 124 click 1
captured 1 "Capture button"
icon_back "Capture button"
stays "Capture button: the dialog did not come back" shown
xdotool key Print
captured 2 "hot key while shown"
icon_back "hot key while shown"
stays "hot key while shown: the dialog did not come back" shown

# Minimised: it stays minimised.
# Asked again until it is: under load the window manager now and then lets a
# minimise request pass (as a user would click the button once more).
minimise() {
    is_minimised "$id" && return 0
    xdotool windowminimize "$id"
    sleep 0.5
    is_minimised "$id"
}
wait_until minimise ||
    fail "the dialog did not minimise: $(xprop -id "$id" WM_STATE _NET_WM_STATE _NET_WM_ALLOWED_ACTIONS WM_TRANSIENT_FOR | tr '\n' ' ')"
xdotool key Print
captured 3 "hot key while minimised"
icon_back "hot key while minimised"
stays "hot key while minimised: the dialog did not stay minimised" is_minimised "$id"

# Hidden in the tray (closed with closeToTray on): it stays hidden, the program runs.
xdotool windowactivate "$id" 2>/dev/null || true
wait_until shown || fail "the dialog did not come back from minimised"
press_keys_in "$id" alt+F4
wait_until is_hidden "$id" || fail "closing did not hide the dialog"
kill -0 "$KESTRUN_PID" || fail "closing with closeToTray on ended the program"
xdotool key Print
captured 4 "hot key while hidden"
icon_back "hot key while hidden"
stays "hot key while hidden: the dialog did not stay hidden" is_hidden "$id"
kill -0 "$KESTRUN_PID" || fail "the program ended"

end_modal_run
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "exit status $KESTRUN_STATUS"
echo "PASS"
