#!/usr/bin/env bash
# The command-line switch "/h" starts off the screen, only in the tray (only exactly "/h"; other words
# that are not options are ignored), and a session
# ending (SIGTERM at log-out) ends the program normally, saving its settings.
. "$(dirname "$0")/lib.sh"

folder=$(fresh_program_folder)

start_kestrun "$folder/kestrun" /h
wait_until window_of "$MAIN_TITLE" "$KESTRUN_PID" || fail "/h: no main dialog"
id=$(window_of "$MAIN_TITLE" "$KESTRUN_PID" | head -1)
wait_until is_hidden "$id" || fail "/h: the main dialog is not hidden"
# A log-out: the session sends SIGTERM.
kill -TERM "$KESTRUN_PID"
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "SIGTERM: exit status $KESTRUN_STATUS"
grep -qx "Mode=0" "$folder/config" || fail "SIGTERM: settings not saved"

for switch in /H picture.png; do
    rm -f "$folder/config"
    start_kestrun "$folder/kestrun" "$switch"
    id=$(wait_for_window "$MAIN_TITLE" "$KESTRUN_PID")
    ! is_minimised "$id" || fail "$switch: the main dialog is minimised"
    kill -INT "$KESTRUN_PID"  # Ctrl+C in the terminal
    wait_for_exit
    [ "$KESTRUN_STATUS" -eq 0 ] || fail "SIGINT: exit status $KESTRUN_STATUS"
    [ -f "$folder/config" ] || fail "SIGINT: settings not saved"
done
echo "PASS"
