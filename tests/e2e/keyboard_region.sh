#!/usr/bin/env bash
# A region chosen with the keyboard alone, on the frozen screen of a one-shot: Enter
# begins it at the pointer, the arrows (Shift for ten pixels) move its corner, Enter
# takes it; the file holds exactly the pixels between both corners.
. "$(dirname "$0")/lib.sh"

fixtures=$KESTRUN_BUILD_DIR/fixtures
folder=$(fresh_program_folder)
capture_config "$folder" 0
start_pattern e2e_keys 0 0 300 200
[ "$CX" -le 50 ] && [ "$CY" -le 60 ] || fail "the fixture lies at $CX,$CY"

# The screen before the overlay: once the overlay's own tip shows, it holds the keyboard.
xdotool mousemove 50 60
"$fixtures/grab_root" "$E2E_SCRATCH/before.png" || fail "no picture of the screen"
overlay_painted() {
    "$fixtures/grab_root" "$E2E_SCRATCH/now.png" &&
        ! "$fixtures/png_compare" same "$E2E_SCRATCH/now.png" "$E2E_SCRATCH/before.png" 0 0
}
start_kestrun "$folder/kestrun" --region -o "$E2E_SCRATCH/keys.png"
wait_until overlay_shown || fail "no overlay"
wait_until overlay_painted || fail "the overlay shows nothing of its own"

# From (50, 60): 5 x 10 + 1 to the right, 4 x 10 down, so the corners are (50, 60) and
# (101, 100): 52 x 41 pixels.
xdotool key --delay 60 Return shift+Right shift+Right shift+Right shift+Right shift+Right \
    Right shift+Down shift+Down shift+Down shift+Down Return
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "exit status $KESTRUN_STATUS: $(cat "$KESTRUN_LOG")"
result=$("$fixtures/png_compare" pattern "$E2E_SCRATCH/keys.png" 0 0 52 41 \
    $((50 - CX)) $((60 - CY))) || fail "$result"
[ "$result" = "52x41 pattern 2132 white 0 other 0" ] || fail "not the region's pixels: $result"
echo "PASS"
