#!/usr/bin/env bash
# Full Screen on Wayland: the picture is the compositor's output, pixel for pixel as
# grim grabs it, with a native Wayland window and an X11 (XWayland) window on it;
# the main dialog, hidden for the capture, is not in it; the portal's file is gone.
. "$(dirname "$0")/lib.sh"

desk 3
id=$MAIN_ID
eval "$(xdotool getwindowgeometry --shell "$id")"

capture_button "$id"
file=$(saved_capture 1 "full screen")
[ "$("$fixtures/png_colours" "$file" 0 0 1 1 | head -1)" = "1280x800" ] ||
    fail "not the whole screen: $("$fixtures/png_colours" "$file" 0 0 1 1 | head -1)"
# Where the dialog was, the desktop's own colour.
colours=$("$fixtures/png_colours" "$file" "$X" "$Y" "$WIDTH" "$HEIGHT" | tail -n +2)
[ "$colours" = "#203040" ] || fail "the dialog shows in the picture ($(echo "$colours" | wc -l) colours)"
masked "$file" "$E2E_SCRATCH/got.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
masked "$E2E_SCRATCH/before.png" "$E2E_SCRATCH/want.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
result=$("$fixtures/png_compare" same "$E2E_SCRATCH/got.png" "$E2E_SCRATCH/want.png" 0 0) ||
    fail "the picture differs from the compositor's: $result"
[ ! -e /tmp/out.png ] || fail "the portal's picture file was left behind"
echo "PASS"
