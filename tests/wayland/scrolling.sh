#!/usr/bin/env bash
# Scrolling on Wayland: it says once that a window cannot be scrolled there and
# captures the visible part of the picked X11 window; the second time, no message.
. "$(dirname "$0")/lib.sh"

folder=$(fresh_program_folder)
capture_config "$folder" 2
xid=$(xwayland_window 440 60 300 200)
start_on_wayland "$folder"
id=$MAIN_ID
place "$MAIN_TITLE" 640 360
wait_until sh -c "xdotool getwindowgeometry --shell $id | grep -qx X=640"
eval "$(xdotool getwindowgeometry --shell "$xid")"
reference "$E2E_SCRATCH/before.png"

for n in 1 2; do
    capture_button "$id"
    wait_until overlay_shown || fail "capture $n: no overlay"
    hover $((X + 100)) $((Y + 100)) "$X" "$Y" "$WIDTH" "$HEIGHT"
    xdotool click 1
    if [ "$n" -eq 1 ]; then answer_message "capture 1"; fi
    file=$(saved_capture "$n" "capture $n")
    ! program_message || fail "capture $n: a message is on the screen"
    result=$("$fixtures/png_compare" pattern "$file" 0 0 "$WIDTH" "$HEIGHT" 0 0) ||
        fail "capture $n: $result"
    [ "$("$fixtures/png_colours" "$file" 0 0 1 1 | head -1)" = "${WIDTH}x${HEIGHT}" ] ||
        fail "capture $n: not the window's size"
done
echo "PASS"
