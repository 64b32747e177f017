#!/usr/bin/env bash
# A picture on the clipboard outlives the program: at exit it goes to the clipboard
# manager through the standard save-targets request (a fixture manager that keeps
# exactly what it is handed), and under xfce4-clipman a paste after the exit gets
# the same pixels. Without a manager the program still ends at once.
. "$(dirname "$0")/lib.sh"

fixtures=$KESTRUN_BUILD_DIR/fixtures
folder=$(fresh_program_folder)
capture_config "$folder" 3
sed -i 's/^TargetType=2$/TargetType=1/' "$folder/config"  # the clipboard only
start_pattern e2e_clipboard 300 200 320 240

clipboard_targets() { xclip -selection clipboard -t TARGETS -o 2>/dev/null; }
clipboard_has_png() { clipboard_targets | grep -qx image/png; }
clipboard_empty() { ! clipboard_targets | grep -q .; }

# capture_and_exit WHAT: a full-screen capture to the clipboard, then the end.
capture_and_exit() {
    start_kestrun "$folder/kestrun"
    wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
    xdotool key Print
    wait_until clipboard_has_png || fail "$1: no picture on the clipboard"
    "$fixtures/selection_owner" CLIPBOARD >"$E2E_SCRATCH/owner"
    # The capture is over once the dialog and the tray icon are back; then the
    # session ends the program.
    wait_until tray_icon || fail "$1: the tray icon did not come back"
    wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
    wait_until_idle
    kill -TERM "$KESTRUN_PID"
    wait_for_exit
    [ "$KESTRUN_STATUS" -eq 0 ] || fail "$1: exit status $KESTRUN_STATUS"
}

# 1. No clipboard manager: the exit does not wait for one, and the picture goes
#    with the program.
! "$fixtures/selection_owner" CLIPBOARD_MANAGER >/dev/null || fail "a clipboard manager already runs"
capture_and_exit "without a manager"
wait_until clipboard_empty || fail "the clipboard still answers after the exit"

# 2. A manager that keeps only what the save-targets request hands it.
"$fixtures/clipboard_keeper" "$E2E_SCRATCH/kept.png" >"$E2E_SCRATCH/keeper.out" &
keeper=$!
E2E_PIDS+=($keeper)
wait_until grep -qx ready "$E2E_SCRATCH/keeper.out" || fail "the fixture manager did not start"
capture_and_exit "save-targets"
wait_until sh -c "! kill -0 $keeper" || fail "the manager was never asked to save"
grep -qx saved "$E2E_SCRATCH/keeper.out" || fail "the manager got no picture: $(cat "$E2E_SCRATCH/keeper.out")"
screen_shows_pattern "$E2E_SCRATCH/kept.png" "handed-over picture"

# 3. xfce4-clipman, the desktop's manager, on a private session bus (its settings
#    live behind D-Bus). It copies the clipboard whenever the owner changes and
#    leaves the save-targets request unanswered, so the exit waits for the toolkit's
#    time-out; the picture is pasteable afterwards all the same.
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$E2E_SCRATCH/bus" &
E2E_PIDS+=($!)
wait_until grep -q . "$E2E_SCRATCH/bus" || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$E2E_SCRATCH/bus")
export DBUS_SESSION_BUS_ADDRESS
xfce4-clipman >"$E2E_SCRATCH/clipman.log" 2>&1 &
clipman=$!
E2E_PIDS+=($clipman)
wait_until "$fixtures/selection_owner" CLIPBOARD_MANAGER || fail "xfce4-clipman took no CLIPBOARD_MANAGER"

capture_and_exit "xfce4-clipman"
wait_until clipboard_has_png || fail "xfce4-clipman does not offer the picture"
[ "$("$fixtures/selection_owner" CLIPBOARD)" != "$(cat "$E2E_SCRATCH/owner")" ] ||
    fail "the clipboard owner did not change"
xclip -selection clipboard -t image/png -o >"$E2E_SCRATCH/pasted.png"
screen_shows_pattern "$E2E_SCRATCH/pasted.png" "pasted picture"

# The manager keeps the clipboard: stop it before the next script uses the display.
kill "$clipman"
wait_until sh -c "! kill -0 $clipman" || fail "xfce4-clipman did not end"
echo "PASS"
