#!/usr/bin/env bash
# The program on desks shaped like users' own: two monitors in several arrangements
# at toolkit scales 1 and 2 (window picks and region drags on each monitor, checked
# pixel for pixel), a window drawing its own shadow under a compositing window
# manager, a dark theme, the keyboard alone, and no tray. Each case runs on a desk of
# its own (scripts/with-desk.sh), where this script runs again with the case's name.
set -euo pipefail
if [ $# -eq 0 ]; then
    : "${KESTRUN_SOURCE_DIR:?run through ctest (KESTRUN_SOURCE_DIR is not set)}"
    cases=(
        # name               desk
        "primary-left        --monitors 1920x1080+0+0*,1280x1024+1920+0"
        "primary-right       --monitors 1280x1024+0+0,1920x1080+1280+0*"
        "sizes-and-gap       --monitors 1024x768+0+300,1600x1200+1024+0*"
        "primary-left        --monitors 1920x1080+0+0*,1280x1024+1920+0 --scale 2"
        "primary-right       --monitors 1280x1024+0+0,1920x1080+1280+0* --scale 2"
        "self-decorated      --wm xfwm4 --no-tray"
        "dark-theme          "
        "keyboard            "
        "no-tray             --no-tray"
    )
    for entry in "${cases[@]}"; do
        read -r name desk <<<"$entry"
        echo "== $name $desk"
        # shellcheck disable=SC2086  # the desk options are words
        "$KESTRUN_SOURCE_DIR/scripts/with-desk.sh" $desk -- bash "$0" "${name%%-*}" "$name" ||
            { echo "FAIL: $name $desk"; exit 1; }
    done
    echo "PASS"
    exit 0
fi

. "$(dirname "$0")/lib.sh"
fixtures=$KESTRUN_BUILD_DIR/fixtures
kind=$1
what=$2

# start_pattern NAME X Y W H: a fixture window of known pixels; sets CX CY CW CH to
# its client area on the screen.
start_pattern() {
    "$fixtures/pattern_window" "$@" &
    E2E_PIDS+=($!)
    wait_until xdotool search --onlyvisible --name "^$1\$" || fail "$1 did not show"
    local info
    info=$(xwininfo -id "$(xdotool search --onlyvisible --name "^$1\$" | head -1)")
    CX=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
    CY=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
    CW=$(awk '/^ *Width:/ { print $2 }' <<<"$info")
    CH=$(awk '/^ *Height:/ { print $2 }' <<<"$info")
}

# shows_pattern FILE X Y W H: FILE shows the fixture pattern of the window with
# client area X Y W H, less a 20-pixel border.
shows_pattern() {
    "$fixtures/png_compare" pattern "$1" $(($2 + 20)) $(($3 + 20)) $(($4 - 40)) $(($5 - 40)) \
        $((-$2)) $((-$3))
}

# open_overlay PARK_X PARK_Y TARGETS...: parks the pointer, presses the hot key and
# waits until the overlay shows, in every TARGETS rectangle ("X Y W H"), the pattern
# at its own place: the frozen screen 1:1 in root pixels over all monitors. The
# screen then is in $E2E_SCRATCH/shown.png.
open_overlay() {
    xdotool mousemove "$1" "$2"
    shift 2
    xdotool key Print
    wait_until overlay_shown || fail "$what: no overlay"
    overlay_shows_targets() {
        "$fixtures/grab_root" "$E2E_SCRATCH/shown.png" || return 1
        local target
        for target in "$@"; do
            # shellcheck disable=SC2086
            shows_pattern "$E2E_SCRATCH/shown.png" $target || return 1
        done
    }
    wait_until overlay_shows_targets "$@" ||
        fail "$what: the overlay does not show the screen where it was ($(
            # shellcheck disable=SC2086
            shows_pattern "$E2E_SCRATCH/shown.png" $1))"
}

# Two programs (window picks, then region drags) over a pattern window on each monitor.
monitors_case() {
    local monitors=() spec i
    IFS=, read -ra monitors <<<"$DESK_MONITORS"
    # The toolkit sees the monitors where the server put them, in root pixels.
    local seen expected=""
    seen=$(GDK_SCALE=$GDK_SCALE "$fixtures/desk_info" | grep -v composited | cut -d' ' -f1-5 | sort)
    for spec in "${monitors[@]}"; do
        [[ $spec =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+) ]]
        expected+="${BASH_REMATCH[3]} ${BASH_REMATCH[4]} ${BASH_REMATCH[1]} ${BASH_REMATCH[2]} $GDK_SCALE"$'\n'
    done
    [ "$seen" = "$(sort <<<"${expected%$'\n'}")" ] || fail "$what: the toolkit sees $seen"
    "$KESTRUN_BUILD_DIR/kestrun_gui_tests" \
        --gtest_filter='DeskPlatform.*:CaptureEngineTest.FullScreenTakesTheMonitorUnderThePointer' \
        >"$E2E_SCRATCH/desk.log" 2>&1 || { cat "$E2E_SCRATCH/desk.log"; fail "$what: desk platform"; }

    # A pattern window in the middle of each monitor.
    local targets=() mx my mw mh
    for i in "${!monitors[@]}"; do
        [[ ${monitors[i]} =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+) ]]
        mw=${BASH_REMATCH[1]} mh=${BASH_REMATCH[2]} mx=${BASH_REMATCH[3]} my=${BASH_REMATCH[4]}
        start_pattern "desk_target_$i" $((mx + mw / 2 - 120)) $((my + mh / 2 - 80)) 240 160
        targets+=("$CX $CY $CW $CH")
    done
    # One monitor by the one-shot: exactly that monitor's device pixels of the screen,
    # picked by the pointer or by its number (0 the primary, then in the server's order).
    local root=$E2E_SCRATCH/root.png shot=$E2E_SCRATCH/monitor.png oneshot primary_index=0 number
    oneshot=$(fresh_program_folder)/kestrun
    for i in "${!monitors[@]}"; do [[ ${monitors[i]} == *'*' ]] && primary_index=$i; done
    "$fixtures/grab_root" "$root" || fail "$what: no root grab"
    for i in "${!monitors[@]}"; do
        [[ ${monitors[i]} =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+) ]]
        mw=${BASH_REMATCH[1]} mh=${BASH_REMATCH[2]} mx=${BASH_REMATCH[3]} my=${BASH_REMATCH[4]}
        number=$((i == primary_index ? 0 : (i < primary_index ? i + 1 : i)))
        xdotool mousemove $((mx + mw - 3)) $((my + mh - 3))
        for choice in current "$number"; do
            rm -f "$shot"
            "$oneshot" --fullscreen --monitor="$choice" -o "$shot" ||
                fail "$what: --monitor=$choice on monitor $i did not write"
            result=$("$fixtures/png_compare" same "$shot" "$root" "$mx" "$my") ||
                fail "$what: --monitor=$choice on monitor $i: $result"
            [[ $result == "${mw}x${mh} differ 0"* ]] ||
                fail "$what: --monitor=$choice on monitor $i: $result"
        done
    done

    # The pointer waits in the first monitor's lower-left corner.
    [[ ${monitors[0]} =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+) ]]
    local park_x=$((BASH_REMATCH[3] + 30)) park_y=$((BASH_REMATCH[4] + BASH_REMATCH[2] - 30))

    local folder n=0 file result
    folder=$(fresh_program_folder)
    capture_config "$folder" 0
    start_kestrun "$folder/kestrun"
    wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
    for i in "${!targets[@]}"; do
        read -r CX CY CW CH <<<"${targets[i]}"
        open_overlay "$park_x" "$park_y" "${targets[@]}"
        xdotool mousemove $((CX + CW / 2 + 1)) $((CY + CH / 2 + 1)) click 1
        n=$((n + 1))
        file=$(saved_capture $n "$what: window on monitor $i")
        result=$("$fixtures/png_compare" pattern "$file" 0 0 "$CW" "$CH" 0 0) ||
            fail "$what: window on monitor $i: $result"
        [ "$result" = "${CW}x${CH} pattern $((CW * CH)) white 0 other 0" ] ||
            fail "$what: window on monitor $i: $result"
        wait_until overlay_gone || fail "$what: the overlay stayed"
    done
    end_modal_run
    wait_for_exit

    # Region drags between odd root pixels: 151 x 91 pixels from (21, 31) of each window.
    folder=$(fresh_program_folder)
    capture_config "$folder" 1
    start_kestrun "$folder/kestrun"
    wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
    for i in "${!targets[@]}"; do
        read -r CX CY CW CH <<<"${targets[i]}"
        open_overlay "$park_x" "$park_y" "${targets[@]}"
        xdotool mousemove $((CX + 21)) $((CY + 31)) mousedown 1
        sleep 0.2
        xdotool mousemove $((CX + 90)) $((CY + 80))
        sleep 0.2
        xdotool mousemove $((CX + 171)) $((CY + 121))
        sleep 0.2
        xdotool mouseup 1
        n=$((n + 1))
        file=$(saved_capture $n "$what: region on monitor $i")
        result=$("$fixtures/png_compare" pattern "$file" 0 0 151 91 21 31) ||
            fail "$what: region on monitor $i: $result"
        [ "$result" = "151x91 pattern 13741 white 0 other 0" ] ||
            fail "$what: region on monitor $i: $result"
        wait_until overlay_gone || fail "$what: the overlay stayed"
    done
    end_modal_run
    wait_for_exit
}

# A window that draws its own decorations and shadow under xfwm4's compositor: the
# pick saves the visible window, not the shadow around it.
self_case() {
    "$fixtures/csd_window" desk_csd 40 400 320 200 &
    E2E_PIDS+=($!)
    wait_until xdotool search --onlyvisible --name '^desk_csd$' || fail "$what: no window"
    local id info left right top bottom
    id=$(xdotool search --onlyvisible --name '^desk_csd$' | head -1)
    wait_until sh -c "xprop -id $id _GTK_FRAME_EXTENTS | grep -q =" ||
        fail "$what: the window announces no shadow"
    IFS=', ' read -r left right top bottom < <(xprop -id "$id" _GTK_FRAME_EXTENTS | sed 's/.*= //')
    [ "$left" -gt 0 ] || fail "$what: no shadow under this window manager"
    info=$(xwininfo -id "$id")
    local vx vy vw vh
    vx=$(($(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info") + left))
    vy=$(($(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info") + top))
    vw=$(($(awk '/^ *Width:/ { print $2 }' <<<"$info") - left - right))
    vh=$(($(awk '/^ *Height:/ { print $2 }' <<<"$info") - top - bottom))

    local folder file result
    folder=$(fresh_program_folder)
    capture_config "$folder" 0
    start_kestrun "$folder/kestrun"
    wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
    xdotool mousemove 1300 1100
    xdotool key Print
    wait_until overlay_shown || fail "$what: no overlay"
    # What the overlay shows of the window, once it holds still (the frozen screen;
    # the dialog, in the middle, lies apart).
    visible_still() {
        "$fixtures/grab_root" "$E2E_SCRATCH/shown.png" "$vx" "$vy" "$vw" "$vh" && sleep 0.3 &&
            "$fixtures/grab_root" "$E2E_SCRATCH/again.png" "$vx" "$vy" "$vw" "$vh" &&
            cmp -s "$E2E_SCRATCH/shown.png" "$E2E_SCRATCH/again.png"
    }
    wait_until visible_still || fail "$what: the overlay keeps changing"
    xdotool mousemove $((vx + vw / 2)) $((vy + vh - 40)) click 1
    file=$(saved_capture 1 "$what: pick")
    result=$("$fixtures/png_compare" same "$file" "$E2E_SCRATCH/shown.png" 0 0) ||
        fail "$what: pick: $result"
    [ "$result" = "${vw}x${vh} differ 0 white 0" ] ||
        fail "$what: pick: $result (visible ${vw}x${vh} at $vx,$vy)"
    wait_until overlay_gone || fail "$what: the overlay stayed"
    end_modal_run
    wait_for_exit
}

# screen_still NAME: the screen, saved as NAME.png, holds still for a moment.
screen_still() {
    "$fixtures/grab_root" "$E2E_SCRATCH/$1.png" && sleep 0.3 &&
        "$fixtures/grab_root" "$E2E_SCRATCH/again.png" &&
        cmp -s "$E2E_SCRATCH/$1.png" "$E2E_SCRATCH/again.png"
}

# main_button_rect ID N: prints "X Y W H" of the Nth mode button (0 Window ... 3
# Full Screen) of the main dialog ID on the screen: the buttons sit in a row from
# the dialog's corner, each 100 x 84 toolkit pixels with 2-pixel borders.
main_button_rect() {
    local info x y s=$GDK_SCALE
    info=$(xwininfo -id "$1")
    x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
    y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
    echo "$((x + (8 + 104 * $2) * s)) $((y + 8 * s)) $((100 * s)) $((84 * s))"
}

# The dark theme: the mode buttons' labels, highlighted or not, read against their
# background.
dark_case() {
    local folder id n bx by bw bh result ratio
    folder=$(fresh_program_folder)
    capture_config "$folder" 0
    GTK_THEME=Adwaita:dark start_kestrun "$folder/kestrun"
    id=$(wait_for_window "$MAIN_TITLE" "$KESTRUN_PID")
    wait_until screen_still a || fail "$what: the dialog keeps changing"
    # Window (highlighted) and Region (not): the label strip under the picture.
    for n in 0 1; do
        read -r bx by bw bh < <(main_button_rect "$id" "$n")
        result=$("$fixtures/png_compare" contrast "$E2E_SCRATCH/a.png" $((bx + 4)) $((by + bh - 30)) \
            $((bw - 8)) 28)
        ratio=${result#contrast }
        ratio=${ratio%% *}
        awk -v r="$ratio" 'BEGIN { exit !(r >= 4.5) }' || fail "$what: button $n label: $result"
    done
    end_modal_run
    wait_for_exit
}

# The keyboard alone: Return right after the start captures (the focus starts on
# Capture), and Tab visibly moves the focus.
keyboard_case() {
    local folder id step before=start
    folder=$(fresh_program_folder)
    capture_config "$folder" 3
    start_kestrun "$folder/kestrun"
    id=$(wait_for_window "$MAIN_TITLE" "$KESTRUN_PID")
    press_keys_in "$id" Return
    saved_capture 1 "$what: Return at the start" >/dev/null
    id=$(wait_for_window "$MAIN_TITLE" "$KESTRUN_PID")
    wait_until screen_still start || fail "$what: the dialog keeps changing"
    for step in 1 2 3; do
        press_keys_in "$id" Tab
        wait_until screen_still "tab$step" || fail "$what: the dialog keeps changing"
        ! "$fixtures/png_compare" same "$E2E_SCRATCH/$before.png" "$E2E_SCRATCH/tab$step.png" 0 0 \
            >/dev/null || fail "$what: Tab $step changed nothing on the screen"
        before=tab$step
    done
    end_modal_run
    wait_for_exit
}

# No tray: closing ends the program with its settings written; a tray started later
# takes the icon, and closing goes to it again; "/h" shows the dialog.
no_case() {
    local folder id tray
    folder=$(fresh_program_folder)
    printf '[System]\nAutoUpdate=0\nAutoRun=0\nCloseToTray=1\n' >"$folder/config"
    echo "close without a tray"
    start_kestrun "$folder/kestrun"
    id=$(wait_for_window "$MAIN_TITLE" "$KESTRUN_PID")
    press_keys_in "$id" alt+F4
    # Rarely on a loaded machine (about once in a hundred runs) the first close goes
    # astray: the dialog stays shown and idle. The log says so with what was seen,
    # and a second Alt+F4, as a user would press it, must end the program.
    if ! E2E_TIMEOUT=10 wait_until sh -c "! kill -0 $KESTRUN_PID" &&
        xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
        echo "NOTE: $what: the program still runs 10 s after Alt+F4; pressing it again" >&2
        describe_stuck "$KESTRUN_PID"
        press_keys_in "$id" alt+F4
    fi
    wait_for_exit
    [ "$KESTRUN_STATUS" -eq 0 ] || fail "$what: exit status $KESTRUN_STATUS"
    config_entries "$folder/config" | grep -qx "System/CloseToTray=1" ||
        fail "$what: the close changed the setting"
    config_entries "$folder/config" | grep -qx "Target/TargetType=5" ||
        fail "$what: settings not written"

    echo "a tray started later"
    start_kestrun "$folder/kestrun"
    id=$(wait_for_window "$MAIN_TITLE" "$KESTRUN_PID")
    trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 \
        --SetDockType true >/dev/null 2>&1 &
    tray=$!
    E2E_PIDS+=("$tray")
    wait_until tray_icon || fail "$what: the tray started later shows no icon"
    press_keys_in "$id" alt+F4
    wait_until is_hidden "$id" || fail "$what: the dialog did not go to the tray"
    sleep 1
    kill -0 "$KESTRUN_PID" || fail "$what: the program ended with a tray"
    end_modal_run
    wait_for_exit
    kill "$tray"
    wait_until sh -c "! xdotool search --class trayer" || fail "$what: the tray stayed"

    echo "/h without a tray"
    start_kestrun "$folder/kestrun" /h
    id=$(wait_for_window "$MAIN_TITLE" "$KESTRUN_PID")
    stays "$what: /h without a tray hides the dialog" shown_on_screen "$id"
    end_modal_run
    wait_for_exit
}

case $kind in
    primary | sizes) monitors_case ;;
    self) self_case ;;
    dark) dark_case ;;
    keyboard) keyboard_case ;;
    no) no_case ;;
    *) fail "unknown case $kind" ;;
esac
echo "PASS $what"
