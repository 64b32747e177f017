#!/usr/bin/env bash
# Another program holds the print-screen key: the program says so once and works on;
# the hot key works as soon as the key is free and the program starts again.
. "$(dirname "$0")/lib.sh"

fixtures=$KESTRUN_BUILD_DIR/fixtures
folder=$(fresh_program_folder)
mkdir -p "$captures"
printf '[CaptureMode]\nMode=3\n[Target]\nTargetType=2\n[FileName]\nCaptureFolderName=%s/\n[System]\nAutoUpdate=0\nAutoRun=0\n' \
    "$captures" >"$folder/config"

"$fixtures/grab_key" Print >"$E2E_SCRATCH/grab.out" &
grabber=$!
E2E_PIDS+=("$grabber")
wait_until grep -q grabbed "$E2E_SCRATCH/grab.out" || fail "the fixture could not grab the key"

any_capture() { [ -n "$(ls "$captures")" ]; }

start_kestrun "$folder/kestrun"
wait_until message_box || fail "no message about the refused hot key"
caption=$(xdotool getwindowname "$(message_box)")
[ "$caption" = "Message" ] || fail "the message box is captioned \"$caption\""
press_keys_in "$(message_box)" Return
id=$(wait_for_window "$MAIN_TITLE" "$KESTRUN_PID")
# Still works: the Capture button captures.
xdotool mousemove --window "$id" 83 124 click 1
wait_until any_capture || fail "no capture after the refused hot key"
wait_until window_of "$MAIN_TITLE" "$KESTRUN_PID" || fail "the dialog did not come back"

end_modal_run
wait_for_exit
kill "$grabber"
wait "$grabber" 2>/dev/null || true

# The key is free again: no message, and the key captures.
rm -f "$captures"/*
start_kestrun "$folder/kestrun"
wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
! message_box || fail "a message about a free key"
xdotool key Print
wait_until any_capture || fail "the free hot key did not capture"
end_modal_run
wait_for_exit
echo "PASS"
