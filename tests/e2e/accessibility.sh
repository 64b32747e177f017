#!/usr/bin/env bash
# The main dialog, the settings dialog and the file name dialog as a screen reader
# reads them: the accessibility bus on a private session bus, the program with the
# toolkit's bridge to it, and the tree read through AT-SPI (tests/e2e/accessible_tree.py).
. "$(dirname "$0")/lib.sh"

launcher=
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$candidate" ] && launcher=$candidate && break
done
[ -n "$launcher" ] || fail "at-spi-bus-launcher is not installed (at-spi2-core)"

# A session bus of our own, so nothing of the user's desktop answers.
dbus-daemon --session --nofork --print-address=3 3>"$E2E_SCRATCH/bus" &
E2E_PIDS+=($!)
wait_until test -s "$E2E_SCRATCH/bus" || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$E2E_SCRATCH/bus")
export DBUS_SESSION_BUS_ADDRESS
# The accessibility bus, found through the session bus only: without the display it
# leaves no mark on the screen that other programs on the test display would follow.
env -u DISPLAY "$launcher" --launch-immediately >"$E2E_SCRATCH/launcher.log" 2>&1 &
E2E_PIDS+=($!)
# Asked without starting it: the bus would start a second launcher of its own.
launched() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus | grep -q "boolean true"
}
wait_until launched || fail "the accessibility bus did not start"

folder=$(fresh_program_folder)
capture_config "$folder" 0
# The test display turns the toolkit's bridge off for every other test.
KESTRUN_LOG=$E2E_SCRATCH/kestrun.log
env -u NO_AT_BRIDGE -u GTK_A11Y "$folder/kestrun" >"$KESTRUN_LOG" 2>&1 &
KESTRUN_PID=$!
E2E_PIDS+=("$KESTRUN_PID")
id=$(wait_for_window "$MAIN_TITLE" "$KESTRUN_PID")

/usr/bin/python3 "$(dirname "$0")/accessible_tree.py" "${A11Y_MODE:-check}" ||
    fail "the screen reader's view (program log: $(tail -5 "$KESTRUN_LOG"))"

# Escape does what the close button does: with close-to-tray on, the dialog goes to
# the tray and the program stays.
press_keys_in "$id" Escape
gone() { ! xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable"; }
wait_until gone || fail "Escape did not close the main dialog"
kill -0 "$KESTRUN_PID" || fail "Escape ended the program instead of closing to the tray"
echo "PASS"
