#!/usr/bin/env bash
# Window mode on Wayland: an X11 window is framed and captured as on X11; a click on
# a native Wayland window (which X11 cannot see: there it is the desktop) says once
# that such windows are captured by a drawn rectangle and turns into a region pick,
# instead of capturing the whole screen. Scrolling says once that it captures the
# visible window.
. "$(dirname "$0")/lib.sh"

desk 0
id=$MAIN_ID

# The X11 window: its own pixels, whole.
capture_button "$id"
wait_until overlay_shown || fail "X11 window: no overlay"
hover $((XX + 100)) $((XY + 100)) "$XX" "$XY" "$XW" "$XH"
xdotool click 1
file=$(saved_capture 1 "X11 window")
result=$("$fixtures/png_compare" pattern "$file" 0 0 "$XW" "$XH" 0 0) || fail "X11 window: $result"
[ "$("$fixtures/png_colours" "$file" 0 0 1 1 | head -1)" = "${XW}x${XH}" ] ||
    fail "X11 window: not the window's size"

# overlay_other THAN: an overlay other than window THAN is on the screen; prints it.
overlay_other() {
    local w
    for w in $(window_of "$OVERLAY_TITLE" "$KESTRUN_PID" || true); do
        [ "$w" != "$1" ] && xwininfo -id "$w" 2>/dev/null | grep -q IsViewable && echo "$w" && return 0
    done
    return 1
}

# The native window: the message, then a region drawn around it.
capture_button "$id"
wait_until overlay_shown || fail "native window: no overlay"
first=$(overlay_other none)
hover 200 150 1260 300 20 200
xdotool click 1
answer_message "native window"
wait_until overlay_other "$first" || fail "native window: no region pick"
drag 40 40 399 279
file=$(saved_capture 2 "native window")
[ "$("$fixtures/png_colours" "$file" 0 0 1 1 | head -1)" = "360x240" ] ||
    fail "native window: size $("$fixtures/png_colours" "$file" 0 0 1 1 | head -1)"
result=$("$fixtures/png_compare" same "$file" "$E2E_SCRATCH/before.png" 40 40) ||
    fail "native window: $result"

# Said once: the next click there goes straight to the region pick (cancelled here).
capture_button "$id"
wait_until overlay_shown || fail "again: no overlay"
first=$(overlay_other none)
hover 200 150 1260 300 20 200
xdotool click 1
wait_until overlay_other "$first" || fail "again: no region pick"
! program_message || fail "again: the message came back"
xdotool key Escape
wait_until overlay_gone || fail "again: the region pick did not end"
sleep 1
[ "$(capture_count)" -eq 2 ] || fail "again: a cancelled pick saved a picture"

echo "PASS"
