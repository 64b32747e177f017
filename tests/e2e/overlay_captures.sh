#!/usr/bin/env bash
# Window and region captures through the real program and its selection overlay:
# the hot key opens the overlay on the frozen screen, xdotool picks a window of known
# pixels (its client area, its whole frame, a shaped one) or drags a region, and the
# saved files hold exactly those pixels.
. "$(dirname "$0")/lib.sh"

fixtures=$KESTRUN_BUILD_DIR/fixtures

# frame_rect ID: prints "X Y W H" of the window with the decorations the window
# manager draws around it.
frame_rect() {
    local left right top bottom
    IFS=', ' read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //')
    echo "$((CX - left)) $((CY - top)) $((CW + left + right)) $((CH + top + bottom))"
}

# open_overlay WHAT [X Y W H]: parks the pointer on the bare desktop, presses the
# hot key and waits until the overlay shows the target's known pixels (inside the
# rectangle, by default the target's client area less a 25-pixel border); the
# screen then goes to $E2E_SCRATCH/shown.png (what the user sees: the frozen screen).
open_overlay() {
    local what=$1
    local area=("${@:2}")
    [ ${#area[@]} -eq 4 ] || area=($((CX + 25)) $((CY + 25)) $((CW - 50)) $((CH - 50)))
    xdotool mousemove 1300 150
    xdotool key Print
    wait_until overlay_shown || fail "$what: no overlay"
    shows_target() {
        import -window root "png24:$E2E_SCRATCH/shown.png" &&
            "$fixtures/png_compare" pattern "$E2E_SCRATCH/shown.png" "${area[@]}" $((-CX)) $((-CY))
    }
    wait_until shows_target || fail "$what: the overlay does not show the frozen screen"
}

folder=$(fresh_program_folder)
capture_config "$folder" 0
start_pattern e2e_target 400 300 240 160
start_kestrun "$folder/kestrun"
wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null

# Window mode, a click in the client area: exactly the window's own pixels.
open_overlay "client area"
xdotool mousemove $((CX + CW / 2)) $((CY + CH / 2)) click 1
file=$(saved_capture 1 "client area")
result=$("$fixtures/png_compare" pattern "$file" 0 0 "$CW" "$CH" 0 0) ||
    fail "client area: $result"
[ "$result" = "${CW}x${CH} pattern $((CW * CH)) white 0 other 0" ] || fail "client area: $result"
wait_until overlay_gone || fail "client area: the overlay stayed"

# A click on the title bar: the whole window with the frame the window manager draws,
# as the screen showed it.
read -r FX FY FW FH < <(frame_rect "$TARGET")
[ "$FH" -gt "$CH" ] || fail "the window manager drew no title bar"
open_overlay "frame"
xdotool mousemove $((CX + CW / 2)) $((FY + (CY - FY) / 2)) click 1
file=$(saved_capture 2 "frame")
result=$("$fixtures/png_compare" same "$file" "$E2E_SCRATCH/shown.png" "$FX" "$FY") ||
    fail "frame: $result"
[ "$result" = "${FW}x${FH} differ 0 white 0" ] || fail "frame: $result (frame ${FW}x${FH})"
wait_until overlay_gone || fail "frame: the overlay stayed"

# A shaped window (20-pixel squares cut from its corners): its pixels, and the
# background colour where the shape leaves the rectangle.
kill "$TARGET_PID"
wait_until sh -c "! xdotool search --onlyvisible --name '^e2e_target\$'"
start_pattern e2e_shaped 400 300 240 160 shaped
open_overlay "shaped"
xdotool mousemove $((CX + CW / 2)) $((CY + CH / 2)) click 1
file=$(saved_capture 3 "shaped")
result=$("$fixtures/png_compare" pattern "$file" 0 0 "$CW" "$CH" 0 0) || fail "shaped: $result"
[ "$result" = "${CW}x${CH} pattern $((CW * CH - 1600)) white 1600 other 0" ] ||
    fail "shaped: $result"
wait_until overlay_gone || fail "shaped: the overlay stayed"
kill "$TARGET_PID"

# oclock: a shaped window of another program; what the file shows inside its shape
# is what the screen showed there.
oclock -geometry 200x200+900+300 &
E2E_PIDS+=($!)
wait_until xdotool search --onlyvisible --name '^oclock$' || fail "oclock did not show"
clock=$(xdotool search --onlyvisible --name '^oclock$' | head -1)
client_rect "$clock"
open_overlay_plain() {
    xdotool mousemove 1300 150
    xdotool key Print
    wait_until overlay_shown || fail "oclock: no overlay"
    # The clock's hands move; the overlay shows the frozen screen, so two reads agree.
    shows_frozen() {
        import -window root "png24:$E2E_SCRATCH/shown.png" &&
            import -window root "png24:$E2E_SCRATCH/again.png" &&
            cmp -s "$E2E_SCRATCH/shown.png" "$E2E_SCRATCH/again.png"
    }
    wait_until shows_frozen || fail "oclock: the overlay does not hold still"
}
open_overlay_plain
xdotool mousemove $((CX + CW / 2)) $((CY + CH / 2)) click 1
file=$(saved_capture 4 "oclock")
# The shape's bounding box, relative to the client area.
read -r SW SH SX SY < <(xwininfo -id "$clock" -shape |
    sed -n 's/.*Window shape extents: *\([0-9]*\)x\([0-9]*\)+\([0-9-]*\)+\([0-9-]*\).*/\1 \2 \3 \4/p')
result=$("$fixtures/png_compare" same "$file" "$E2E_SCRATCH/shown.png" $((CX + SX)) $((CY + SY))) ||
    fail "oclock: $result"
case $result in
    "${SW}x${SH} differ 0 white 0") fail "oclock: the shape left no corner out ($result)" ;;
    "${SW}x${SH} differ 0 white "*)
        # Beyond the round face lie less than a quarter of the box.
        [ "${result##* }" -lt $((SW * SH / 4)) ] || fail "oclock: too much background ($result)" ;;
    *) fail "oclock: $result" ;;
esac
wait_until overlay_gone || fail "oclock: the overlay stayed"

end_modal_run
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "exit status $KESTRUN_STATUS"

# Region mode: a drag from (50, 60) to (100, 100) saves those 51 x 41 pixels.
folder=$(fresh_program_folder)
capture_config "$folder" 1
start_pattern e2e_region 0 0 300 200
[ "$CX" -le 50 ] && [ "$CY" -le 60 ] || fail "the region fixture lies at $CX,$CY"
start_kestrun "$folder/kestrun"
wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
# (Checked below the tip box, which covers the upper-left corner.)
open_overlay "region" $((CX + 10)) $((CY + CH - 40)) $((CW - 20)) 30
drag 50 60 100 100
file=$(saved_capture 5 "region")
result=$("$fixtures/png_compare" pattern "$file" 0 0 51 41 $((50 - CX)) $((60 - CY))) ||
    fail "region: $result"
[ "$result" = "51x41 pattern 2091 white 0 other 0" ] || fail "region: $result"

end_modal_run
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "exit status $KESTRUN_STATUS"
echo "PASS"
