# Helpers for the scripts that run in the headless Wayland session
# (scripts/with-wayland-session.sh): the end-to-end helpers, plus windows placed
# through the compositor, reference grabs of the compositor's output with grim, and
# the program started past its Wayland hot-key message.
. "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
: "${WAYLAND_DISPLAY:?run in the Wayland session (scripts/with-wayland-session.sh)}"

fixtures=$KESTRUN_BUILD_DIR/fixtures

# place TITLE X Y: moves the window titled exactly TITLE (native or XWayland) to
# (X, Y) of the layout, which is also XWayland's screen.
place() {
    local criteria="[title=\"^$1\$\"]"
    wait_until swaymsg "$criteria" move absolute position "$2" "$3" ||
        fail "the compositor did not move \"$1\""
}

# reference FILE: a grab of the whole output by the compositor itself, once the
# screen holds still (two grabs in a row alike).
reference() {
    local previous=$E2E_SCRATCH/previous.png
    grim "$previous" || fail "grim failed"
    same_again() {
        grim "$1" && cmp -s "$1" "$previous" && return 0
        cp "$1" "$previous"
        return 1
    }
    wait_until same_again "$1" || fail "the screen did not hold still"
}

# hover X Y AX AY AW AH: moves the pointer to (X, Y) over the overlay in Window
# mode and waits until the overlay shows its frame within the rectangle AX AY AW
# AH (the pixels there differ from the reference grab $E2E_SCRATCH/before.png), so
# the overlay has seen the pointer there before a click.
# Each try moves the pointer by a pixel: a move made while the compositor was still
# placing the overlay reached another window, and the overlay would wait for the next.
hover() {
    local nudge=0
    framed() {
        nudge=$((1 - nudge))
        xdotool mousemove $(($1 + nudge)) "$2"
        grim -g "$3,$4 ${5}x$6" "$E2E_SCRATCH/now.png" &&
            ! "$fixtures/png_compare" same "$E2E_SCRATCH/now.png" "$E2E_SCRATCH/before.png" "$3" "$4"
    }
    wait_until framed "$@" || fail "the overlay shows no frame at $1,$2"
    xdotool mousemove "$1" "$2"
}

# overlay_painted: the overlay has painted its tip box in the upper-left corner
# (the screen there differs from the reference grab $E2E_SCRATCH/before.png).
overlay_painted() {
    grim -g "0,0 200x60" "$E2E_SCRATCH/now.png" &&
        ! "$fixtures/png_compare" same "$E2E_SCRATCH/now.png" "$E2E_SCRATCH/before.png" 0 0
}

# native_window TITLE X Y WIDTH HEIGHT: a native Wayland window of known pixels at
# (X, Y).
native_window() {
    "$fixtures/wayland_pattern" "$1" "$4" "$5" >"$E2E_SCRATCH/native.out" 2>&1 &
    E2E_PIDS+=($!)
    wait_until grep -q drawn "$E2E_SCRATCH/native.out" || fail "the native window did not draw"
    place "$1" "$2" "$3"
}

# xwayland_window X Y WIDTH HEIGHT: an X11 window of known pixels (the pattern
# fixture) at (X, Y); prints its id.
xwayland_window() {
    "$fixtures/pattern_window" kestrun-xwayland-test "$@" >"$E2E_SCRATCH/x11.out" 2>&1 &
    E2E_PIDS+=($!)
    local id
    wait_until xdotool search --class kestrun-xwayland-test || fail "the X11 window did not show"
    id=$(xdotool search --class kestrun-xwayland-test | head -1)
    swaymsg "[class=\"kestrun-xwayland-test\"] move absolute position $1 $2" >/dev/null ||
        fail "the compositor did not move the X11 window"
    echo "$id"
}

# program_message: prints the id of a message box of the program on the screen
# (a dialog-type window that is neither the main dialog nor the overlay).
program_message() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$KESTRUN_PID" "" 2>/dev/null); do
        case "$(xdotool getwindowname "$id")" in "$MAIN_TITLE" | "$OVERLAY_TITLE") continue ;; esac
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG || continue
        xwininfo -id "$id" | grep -q "IsViewable" && echo "$id" && return 0
    done
    return 1
}

# answer_message WHAT: waits for a message box of the program and presses its
# default button.
answer_message() {
    local box
    wait_until program_message || fail "$1: no message"
    box=$(program_message)
    press_keys_in "$box" Return
    wait_until sh -c "! xwininfo -id $box 2>/dev/null | grep -q IsViewable" ||
        fail "$1: the message stayed"
}

# start_on_wayland FOLDER: starts the program in FOLDER (see start_kestrun) and
# answers the message that the hot key cannot work here; MAIN_ID is the main
# dialog's id.
start_on_wayland() {
    start_kestrun "$1/kestrun"
    answer_message "hot key on Wayland"
    MAIN_ID=$(wait_for_window "$MAIN_TITLE" "$KESTRUN_PID")
}

# capture_button ID: clicks the main dialog's Capture button once the dialog is
# back on the screen from any capture before, and again (up to three times) when
# no capture starts: now and then the compositor lets a click on a window it has
# just placed pass.
capture_button() {
    local id=$1 count try
    wait_until shown_on_screen "$id" || fail "the main dialog is not on the screen"
    count=$(capture_count)
    started() { is_off_screen "$id" || [ "$(capture_count)" -gt "$count" ]; }
    for try in 1 2 3; do
        xdotool mousemove --window "$id" 83 124 click 1
        E2E_TIMEOUT=10 wait_until started && return 0
    done
    fail "the Capture button started no capture"
}

# masked IN OUT X Y WIDTH HEIGHT: IN with the rectangle painted black.
masked() {
    convert "$1" -fill black -draw "rectangle $3,$4 $(($3 + $5 - 1)),$(($4 + $6 - 1))" "$2"
}

# desk MODE: the desk most scripts capture from: a native Wayland window of known
# pixels at (40, 40), 360 x 240, an X11 one at (440, 60), 300 x 200 (its place as
# XWayland has it in XX XY XW XH), and the program, set to capture in MODE, with its
# main dialog (MAIN_ID) at (640, 360); the reference grab of it all is
# $E2E_SCRATCH/before.png.
desk() {
    local folder xid X Y WIDTH HEIGHT SCREEN WINDOW
    folder=$(fresh_program_folder)
    capture_config "$folder" "$1"
    native_window "Native pattern" 40 40 360 240
    xid=$(xwayland_window 440 60 300 200)
    start_on_wayland "$folder"
    place "$MAIN_TITLE" 640 360
    wait_until sh -c "xdotool getwindowgeometry --shell $MAIN_ID | grep -qx X=640" ||
        fail "the main dialog did not move"
    eval "$(xdotool getwindowgeometry --shell "$xid")"
    XX=$X XY=$Y XW=$WIDTH XH=$HEIGHT
    reference "$E2E_SCRATCH/before.png"
}
