#!/usr/bin/env bash
# Closing the main dialog: with closeToTray on the program keeps running in the tray;
# with it off the program ends and writes its settings.
. "$(dirname "$0")/lib.sh"

folder=$(fresh_program_folder)
printf '[System]\nAutoUpdate=0\nAutoRun=0\nCloseToTray=1\n' >"$folder/config"
start_kestrun "$folder/kestrun"
id=$(wait_for_window "$MAIN_TITLE" "$KESTRUN_PID")
press_keys_in "$id" alt+F4
wait_until is_hidden "$id" || fail "on: the dialog did not go to the tray"
sleep 1
kill -0 "$KESTRUN_PID" || fail "on: the program ended"
end_modal_run
wait_for_exit

printf '[CaptureMode]\nMode=2\n[System]\nAutoUpdate=0\nAutoRun=0\nCloseToTray=0\n' >"$folder/config"
start_kestrun "$folder/kestrun"
id=$(wait_for_window "$MAIN_TITLE" "$KESTRUN_PID")
press_keys_in "$id" alt+F4
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "off: exit status $KESTRUN_STATUS"
config_entries "$folder/config" | grep -qx "System/CloseToTray=0" || fail "off: settings not written"
config_entries "$folder/config" | grep -qx "Target/TargetType=5" || fail "off: settings not all written"
echo "PASS"
