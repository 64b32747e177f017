#!/usr/bin/env bash
# One-shot captures on Wayland: the frozen screen comes from the desktop portal, as
# for the program's own captures; --fullscreen writes the compositor's output pixel
# for pixel and --region a dragged rectangle of it, and the portal's file is gone.
. "$(dirname "$0")/lib.sh"

folder=$(fresh_program_folder)
capture_config "$folder" 0
native_window "Native pattern" 40 40 360 240
xwayland_window 440 60 300 200 >/dev/null
reference "$E2E_SCRATCH/before.png"

status=0
"$folder/kestrun" --fullscreen -o "$E2E_SCRATCH/full.png" || status=$?
[ "$status" -eq 0 ] || fail "--fullscreen: exit status $status"
result=$("$fixtures/png_compare" same "$E2E_SCRATCH/full.png" "$E2E_SCRATCH/before.png" 0 0) ||
    fail "--fullscreen differs from the compositor's pixels: $result"
[ "$result" = "1280x800 differ 0 white 0" ] || fail "--fullscreen: $result"

start_kestrun "$folder/kestrun" --region -o "$E2E_SCRATCH/region.png"
wait_until overlay_shown || fail "no overlay"
wait_until overlay_painted || fail "the overlay did not paint"
drag 100 100 600 250
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "--region: exit status $KESTRUN_STATUS: $(cat "$KESTRUN_LOG")"
result=$("$fixtures/png_compare" same "$E2E_SCRATCH/region.png" "$E2E_SCRATCH/before.png" 100 100) ||
    fail "--region differs from the compositor's pixels: $result"
[ "$result" = "501x151 differ 0 white 0" ] || fail "--region: $result"
[ "$(capture_count)" -eq 0 ] || fail "a one-shot saved into the settings' capture folder"
[ ! -e /tmp/out.png ] || fail "the portal's picture file was left behind"
echo "PASS"
