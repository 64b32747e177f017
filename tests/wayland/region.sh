#!/usr/bin/env bash
# Region on Wayland: the overlay runs on the portal's picture; a drag across a native
# Wayland window and an X11 window saves exactly those pixels of the compositor's
# output, the X11 window's where XWayland puts it.
. "$(dirname "$0")/lib.sh"

desk 1
id=$MAIN_ID

capture_button "$id"
wait_until overlay_shown || fail "no overlay"
wait_until overlay_painted || fail "the overlay did not paint"
drag 100 100 600 250
file=$(saved_capture 1 "region")
[ "$("$fixtures/png_colours" "$file" 0 0 1 1 | head -1)" = "501x151" ] ||
    fail "region size: $("$fixtures/png_colours" "$file" 0 0 1 1 | head -1)"
result=$("$fixtures/png_compare" same "$file" "$E2E_SCRATCH/before.png" 100 100) ||
    fail "the region differs from the compositor's pixels: $result"
# The X11 window's part, against its own known pixels.
# (It spans the region's height: rows 100 to 250.)
result=$("$fixtures/png_compare" pattern "$file" $((XX - 100)) 0 $((601 - XX)) 151 \
    $((100 - XX)) $((100 - XY))) || fail "the X11 window's part: $result"
[ ! -e /tmp/out.png ] || fail "the portal's picture file was left behind"
echo "PASS"
