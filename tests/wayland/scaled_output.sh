#!/usr/bin/env bash
# Region on a Wayland output at scale 2: the portal's picture has twice XWayland's
# pixels each way; the frozen screen is brought to XWayland's size, so a drag picks
# the place it shows: the compositor's pixels there, averaged two by two.
# wayland-session: KESTRUN_WAYLAND_SCALE=2
. "$(dirname "$0")/lib.sh"

folder=$(fresh_program_folder)
capture_config "$folder" 1
native_window "Native pattern" 20 20 200 150
xid=$(xwayland_window 240 30 200 150)
start_on_wayland "$folder"
id=$MAIN_ID
place "$MAIN_TITLE" 180 205
wait_until sh -c "xdotool getwindowgeometry --shell $id | grep -qx Y=205"
[ "$(xdpyinfo | awk '/dimensions:/ { print $2 }')" = "640x400" ] || fail "XWayland is not 640x400"
reference "$E2E_SCRATCH/before.png"
convert "$E2E_SCRATCH/before.png" -filter box -resize '640x400!' "$E2E_SCRATCH/logical.png"

capture_button "$id"
wait_until overlay_shown || fail "no overlay"
wait_until overlay_painted || fail "the overlay did not paint"
drag 10 10 400 160
file=$(saved_capture 1 "region")
convert "$E2E_SCRATCH/logical.png" -crop 391x151+10+10 +repage "$E2E_SCRATCH/want.png"
result=$("$fixtures/png_compare" near "$file" "$E2E_SCRATCH/want.png" 1) ||
    fail "the region differs from the compositor's pixels there: $result"
echo "PASS"
