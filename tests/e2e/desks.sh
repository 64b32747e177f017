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
    "$KESTRUN_BUILD_DIR/kestrun_gui_tests" --gtest_filter='DeskPlatform.*' >"$E2E_SCRATCH/desk.log" 2>&1 ||
        { cat "$E2E_SCRATCH/desk.log"; fail "$what: desk platform"; }

    # A pattern window in the middle of each monitor.
    local targets=() mx my mw mh
    for i in "${!monitors[@]}"; do
        [[ ${monitors[i]} =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+) ]]
        mw=${BASH_REMATCH[1]} mh=${BASH_REMATCH[2]} mx=${BASH_REMATCH[3]} my=${BASH_REMATCH[4]}
        start_pattern "desk_target_$i" $((mx + mw / 2 - 120)) $((my + mh / 2 - 80)) 240 160
        targets+=("$CX $CY $CW $CH")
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

case $kind in
    primary | sizes) monitors_case ;;
    *) fail "unknown case $kind" ;;
esac
echo "PASS $what"
