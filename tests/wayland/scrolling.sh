#!/usr/bin/env bash
# Scrolling on Wayland: it says once that a window cannot be scrolled there and
# captures the visible part of the picked X11 window; the second time, no message.
. "$(dirname "$0")/lib.sh"

desk 2
id=$MAIN_ID

for n in 1 2; do
    capture_button "$id"
    wait_until overlay_shown || fail "capture $n: no overlay"
    hover $((XX + 100)) $((XY + 100)) "$XX" "$XY" "$XW" "$XH"
    xdotool click 1
    if [ "$n" -eq 1 ]; then answer_message "capture 1"; fi
    file=$(saved_capture "$n" "capture $n")
    ! program_message || fail "capture $n: a message is on the screen"
    result=$("$fixtures/png_compare" pattern "$file" 0 0 "$XW" "$XH" 0 0) ||
        fail "capture $n: $result"
    [ "$("$fixtures/png_colours" "$file" 0 0 1 1 | head -1)" = "${XW}x${XH}" ] ||
        fail "capture $n: not the window's size"
done
echo "PASS"
