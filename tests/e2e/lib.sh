# Helpers for the end-to-end scripts: a fresh copy of the program in its own
# folder, a private home, starting it, waiting for its windows and its exit, and
# cleaning up whatever a script started. Source it first: `. "$(dirname "$0")/lib.sh"`.
set -euo pipefail

: "${KESTRUN_BUILD_DIR:?run through ctest (KESTRUN_BUILD_DIR is not set)}"
: "${DISPLAY:?run on the test display (scripts/with-test-display.sh)}"
E2E_TIMEOUT=${E2E_TIMEOUT:-60}  # seconds for any one condition; generous for a loaded machine
MAIN_TITLE="Morvane Screen Capture"

E2E_SCRATCH=$(mktemp -d /tmp/kestrun-e2e.XXXXXX)
# Each script gets its own home, so documents, autostart and config never leak
# between scripts (or into a real home).
export HOME="$E2E_SCRATCH/home" XDG_CONFIG_HOME="$E2E_SCRATCH/home/.config"
mkdir -p "$XDG_CONFIG_HOME"
E2E_PIDS=()

e2e_any_alive() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do kill -0 "$pid" 2>/dev/null && return 0; done
    return 1
}

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    # A program held up (by a message box, say) must not hold up the next script.
    for _ in $(seq 50); do e2e_any_alive || break; sleep 0.1; done
    for pid in "${E2E_PIDS[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
    for pid in "${E2E_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$E2E_SCRATCH"
}
trap e2e_cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# wait_until CMD...: runs CMD until it succeeds; fails after E2E_TIMEOUT seconds.
wait_until() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

# fresh_program_folder: prints a new folder holding a copy of the built program
# (kestrun, Kestrun.xrs and, when built, CapMSG.so and the message catalogues).
fresh_program_folder() {
    local folder
    folder=$(mktemp -d "$E2E_SCRATCH/program.XXXXXX")
    cp "$KESTRUN_BUILD_DIR/kestrun" "$KESTRUN_BUILD_DIR/Kestrun.xrs" "$folder/"
    if [ -e "$KESTRUN_BUILD_DIR/CapMSG.so" ]; then cp "$KESTRUN_BUILD_DIR/CapMSG.so" "$folder/"; fi
    if [ -d "$KESTRUN_BUILD_DIR/locale" ]; then cp -r "$KESTRUN_BUILD_DIR/locale" "$folder/"; fi
    echo "$folder"
}

# start_kestrun EXECUTABLE [ARGS...]: starts the program in the background;
# KESTRUN_PID is its process id, KESTRUN_LOG its standard output and error.
start_kestrun() {
    local executable=$1
    shift
    KESTRUN_LOG=$(mktemp "$E2E_SCRATCH/kestrun-log.XXXXXX")
    "$executable" "$@" >"$KESTRUN_LOG" 2>&1 &
    KESTRUN_PID=$!
    E2E_PIDS+=("$KESTRUN_PID")
}

# window_of TITLE [PID]: prints the ids of top-level windows titled exactly TITLE
# (of process PID when given), in any state; fails when there is none.
window_of() {
    local title=$1 pid=${2:-}
    if [ -n "$pid" ]; then
        xdotool search --all --pid "$pid" --name "^${title}\$" 2>/dev/null
    else
        xdotool search --name "^${title}\$" 2>/dev/null
    fi
}

# wait_for_window TITLE [PID]: waits until a window titled TITLE is mapped and
# prints its id.
wait_for_window() {
    local title=$1 pid=${2:-} deadline=$((SECONDS + E2E_TIMEOUT)) id
    while :; do
        for id in $(window_of "$title" "$pid" || true); do
            if xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"; then
                echo "$id"
                return 0
            fi
        done
        [ $SECONDS -lt $deadline ] || fail "no window \"$title\" within ${E2E_TIMEOUT}s"
        sleep 0.1
    done
}

# is_minimised ID: the window manager shows window ID as minimised (iconic).
is_minimised() {
    xprop -id "$1" WM_STATE 2>/dev/null | grep -qi "window state: Iconic"
}

# press_keys_in ID KEYS...: activates window ID and types KEYS into it the way a
# user would (through the X server, so window-manager bindings apply).
press_keys_in() {
    local id=$1
    shift
    ACTIVATE_TRIES=0
    wait_until active_or_asked "$id" || fail "window $id did not become active"
    xdotool key --clearmodifiers "$@"
}

# active_or_asked ID: window ID is the active one; if not, asks the window manager to
# activate it (again every second: a loaded window manager sometimes lets a request
# pass, and a user would click once more).
active_or_asked() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
    if [ $((ACTIVATE_TRIES++ % 10)) -eq 0 ]; then xdotool windowactivate "$1" 2>/dev/null || true; fi
    return 1
}

# message_box [PID]: prints the id of a message box of the program on the screen:
# a viewable dialog-type window that is not the main dialog (the tray icon's
# window belongs to the process too, but is no dialog).
message_box() {
    local pid=${1:-$KESTRUN_PID} id
    for id in $(xdotool search --all --onlyvisible --pid "$pid" "" 2>/dev/null); do
        [ "$(xdotool getwindowname "$id")" != "$MAIN_TITLE" ] || continue
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG || continue
        xwininfo -id "$id" | grep -q "IsViewable" && echo "$id" && return 0
    done
    return 1
}

# wait_until_idle [PID]: waits until the program's main thread sleeps in its event
# loop's poll, so an asynchronous signal finds it outside any library call.
wait_until_idle() {
    local pid=${1:-$KESTRUN_PID}
    # Where the system call cannot be read (other architectures, restricted
    # tracing), a short settling time stands in for it.
    local call
    if ! read -r call _ <"/proc/$pid/syscall" 2>/dev/null || [ "$(uname -m)" != x86_64 ]; then
        sleep 1
        return 0
    fi
    # poll is system call 7 and ppoll 271 on x86-64.
    wait_until sh -c "read -r call _ </proc/$pid/syscall && { [ \"\$call\" = 7 ] || [ \"\$call\" = 271 ]; }"
}

# start_pattern NAME X Y W H [shaped]: a fixture window of known pixels; sets
# TARGET (its id) and CX CY CW CH (its client area on the screen).
start_pattern() {
    local name=$1
    "$KESTRUN_BUILD_DIR/fixtures/pattern_window" "$@" &
    E2E_PIDS+=($!)
    TARGET_PID=$!
    wait_until xdotool search --onlyvisible --name "^$name\$" || fail "$name did not show"
    TARGET=$(xdotool search --onlyvisible --name "^$name\$" | head -1)
    client_rect "$TARGET"
}

# screen_shows_pattern FILE WHAT: the picture is the whole test screen with the
# fixture's pixels where its window is (CX CY CW CH, as start_pattern sets them).
screen_shows_pattern() {
    local result
    result=$("$KESTRUN_BUILD_DIR/fixtures/png_compare" pattern "$1" "$CX" "$CY" "$CW" "$CH" \
        $((-CX)) $((-CY))) || fail "$2: $result"
    [ "$("$KESTRUN_BUILD_DIR/fixtures/png_colours" "$1" 0 0 1 1 | head -1)" = "1600x1200" ] ||
        fail "$2: not the whole screen"
}

# client_rect ID: sets CX CY CW CH to the window's client area on the screen
# (xdotool's geometry counts the frame offset twice under a reparenting manager).
client_rect() {
    local info
    info=$(xwininfo -id "$1")
    CX=$(echo "$info" | awk '/Absolute upper-left X:/ { print $4 }')
    CY=$(echo "$info" | awk '/Absolute upper-left Y:/ { print $4 }')
    CW=$(echo "$info" | awk '/^ *Width:/ { print $2 }')
    CH=$(echo "$info" | awk '/^ *Height:/ { print $2 }')
}

# Where the capture scripts' pictures go (see capture_config).
captures=$E2E_SCRATCH/captures
OVERLAY_TITLE="Morvane Screen Capture Selection"

# capture_config FOLDER MODE: the settings file of the program in FOLDER: captures
# in MODE, each saved as a PNG file in $captures without questions; no update
# check, no autostart entry; closing goes to the tray.
capture_config() {
    mkdir -p "$captures"
    cat >"$1/config" <<CONFIG
[CaptureMode]
Mode=$2
[CaptureMode/Region]
FixedStartPoint=0
FixedRegion=0
[Target]
TargetType=2
[FileName]
CaptureNameMethod=1
CaptureFolderName=$captures/
[General]
IncludeCursor=0
[System]
AutoUpdate=0
AutoRun=0
CloseToTray=1
CONFIG
}

capture_count() { find "$captures" -type f -name '*.png' | wc -l; }
captures_at_least() { [ "$(capture_count)" -ge "$1" ]; }

# saved_capture N WHAT: waits for the Nth picture file in $captures (no more) and
# prints its path once it reads as a whole picture.
saved_capture() {
    local n=$1 what=$2 file
    wait_until captures_at_least "$n" || fail "$what: no picture file"
    [ "$(capture_count)" -eq "$n" ] || fail "$what: $(capture_count) files, expected $n"
    file=$(ls -t "$captures"/*.png | head -1)
    wait_until "$KESTRUN_BUILD_DIR/fixtures/png_colours" "$file" 0 0 1 1 ||
        fail "$what: unreadable picture"
    echo "$file"
}

# overlay_shown: the program's selection overlay is on the screen.
overlay_shown() {
    local id
    for id in $(window_of "$OVERLAY_TITLE" "$KESTRUN_PID" || true); do
        xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable" && return 0
    done
    return 1
}
overlay_gone() { ! overlay_shown; }

# drag X1 Y1 X2 Y2: drags with the left button from (X1, Y1) to (X2, Y2) by way of
# the middle, as a hand does (the pauses let the overlay see each step).
drag() {
    xdotool mousemove "$1" "$2" mousedown 1
    sleep 0.2
    xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2))
    sleep 0.2
    xdotool mousemove "$3" "$4"
    sleep 0.2
    xdotool mouseup 1
}

# stays WHAT CHECK...: CHECK holds now and still a second later.
stays() {
    local what=$1
    shift
    wait_until "$@" || fail "$what"
    sleep 1
    "$@" || fail "$what (changed again)"
}

# describe_stuck PID: tells what a program that should have ended is doing (its
# windows, its output, and where its threads are when gdb is at hand), so a rare
# hang found by a test run can be understood from the run's log alone.
describe_stuck() {
    local pid=$1 id
    echo "-- windows of $pid (the active one: $(xdotool getactivewindow 2>/dev/null)):" >&2
    for id in $(xdotool search --all --pid "$pid" "" 2>/dev/null); do
        echo "$id \"$(xdotool getwindowname "$id" 2>/dev/null)\"" \
            "$(xwininfo -id "$id" 2>/dev/null | awk '/Map State:/ { print $3 }')" >&2
    done
    if [ -n "${KESTRUN_LOG:-}" ] && [ -s "$KESTRUN_LOG" ]; then
        echo "-- its output:" >&2
        tail -n 20 "$KESTRUN_LOG" >&2
    fi
    if command -v gdb >/dev/null; then
        echo "-- its threads:" >&2
        timeout 60 gdb -p "$pid" -batch -ex "thread apply all bt 25" 2>/dev/null |
            grep -E '^(Thread|#)' >&2 || true
    fi
}

# wait_for_exit [PID]: waits for the program to end; KESTRUN_STATUS is its exit status.
wait_for_exit() {
    local pid=${1:-$KESTRUN_PID}
    wait_until sh -c "! kill -0 $pid" || {
        describe_stuck "$pid"
        fail "process $pid still runs after ${E2E_TIMEOUT}s"
    }
    KESTRUN_STATUS=0
    wait "$pid" || KESTRUN_STATUS=$?
}

# end_modal_run [PID]: ends the main dialog's modal run the way a user does, with
# Exit in the tray icon's menu (with no tray host on the display, the way a session
# does: SIGTERM); the program then exits normally and saves its settings.
end_modal_run() {
    local pid=${1:-$KESTRUN_PID}
    wait_until window_of "$MAIN_TITLE" "$pid" || fail "no main dialog to end"
    if tray_present; then
        choose_tray_item x "$pid"
    else
        kill -TERM "$pid"
    fi
}

# tray_present: a tray host (trayer) runs on the display.
tray_present() {
    xdotool search --class trayer >/dev/null 2>&1
}

# in_tray_host ID: window ID lies inside the tray host's window.
in_tray_host() {
    local id=$1 root
    root=$(xwininfo -root | awk '/Window id:/ { print $4; exit }')
    while :; do
        id=$(xwininfo -children -id "$id" 2>/dev/null | awk '/Parent window id:/ { print $4; exit }')
        [ -n "$id" ] && [ "$id" != 0x0 ] && [ "$id" != "$root" ] || return 1
        xprop -id "$id" WM_CLASS 2>/dev/null | grep -q '"trayer"' && return 0
    done
}

# tray_icon [PID]: prints the id of the program's icon while the tray host shows
# it: the toolkit's window named "kestrun" that carries XEmbed information, mapped
# inside the tray host. Fails while there is none.
tray_icon() {
    local pid=${1:-$KESTRUN_PID} id
    for id in $(xdotool search --all --pid "$pid" --name '^kestrun$' 2>/dev/null); do
        xprop -id "$id" _XEMBED_INFO 2>/dev/null | grep -q '=' || continue
        xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable" || continue
        in_tray_host "$id" || continue
        echo "$id"
        return 0
    done
    return 1
}

# no_tray_icon [PID]: the tray host shows no icon of the program.
no_tray_icon() {
    ! tray_icon "$@"
}

# tray_menu [PID]: prints the id of the program's popup menu while it is open.
tray_menu() {
    local pid=${1:-$KESTRUN_PID} id
    for id in $(xdotool search --all --onlyvisible --pid "$pid" "" 2>/dev/null); do
        xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_POPUP_MENU &&
            echo "$id" && return 0
    done
    return 1
}

# open_tray_menu [PID]: right-clicks the tray icon, as a user opens its menu, and
# prints the menu's id once it is open.
open_tray_menu() {
    local pid=${1:-$KESTRUN_PID} geometry X Y WIDTH HEIGHT SCREEN WINDOW
    # The icon's window is made anew each time the icon comes back: read its place
    # from the one that is there now.
    icon_place() {
        local icon
        icon=$(tray_icon "$pid") && geometry=$(xdotool getwindowgeometry --shell "$icon")
    }
    wait_until icon_place || fail "no tray icon"
    eval "$geometry"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 3
    wait_until tray_menu "$pid" || fail "the tray menu did not open"
    tray_menu "$pid"
}

# choose_tray_item KEY [PID]: opens the tray menu and chooses the item whose
# underlined letter is KEY (c Capture, w Window, r Region, s Scrolling,
# f FullScreen, o Open, x Exit); returns once the menu has closed.
choose_tray_item() {
    local key=$1 pid=${2:-$KESTRUN_PID} tries=0
    # A menu can close by itself right after it opened (the click's release
    # reaching it under load): the key must not go elsewhere, so it is opened again.
    until open_tray_menu "$pid" >/dev/null && tray_menu "$pid" >/dev/null; do
        tries=$((tries + 1))
        [ $tries -lt 5 ] || fail "the tray menu closed by itself $tries times"
        # A menu missed by a look that failed may still be open: closed first, as a
        # user would, so the next right click opens a fresh one.
        if tray_menu "$pid" >/dev/null; then xdotool key Escape; fi
        wait_until tray_menu_closed "$pid" || fail "the tray menu did not close"
    done
    xdotool key "$key"
    wait_until tray_menu_closed "$pid" || fail "the tray menu did not close after \"$key\""
}

# tray_menu_closed [PID]: the program shows no popup menu (or has ended).
tray_menu_closed() {
    local pid=${1:-$KESTRUN_PID}
    ! kill -0 "$pid" 2>/dev/null || ! tray_menu "$pid"
}

# tray_menu_checks MENU: prints the check boxes of the open menu MENU from top to
# bottom as they show on the screen: "x" for a ticked box, "-" for an empty one.
# A box is a run of rows with dark pixels in the menu's left margin; a tick darkens
# clearly more pixels than the empty frame.
tray_menu_checks() {
    local menu=$1 geometry X Y WIDTH HEIGHT SCREEN WINDOW
    # A menu that closed on its own meanwhile shows no boxes.
    geometry=$(xdotool getwindowgeometry --shell "$menu" 2>/dev/null) || { echo "closed"; return 0; }
    eval "$geometry"
    import -window root -crop "26x${HEIGHT}+${X}+${Y}" +repage -depth 8 -colorspace gray txt:- |
        awk -F'[,:() ]+' '
            NR > 1 && $4 < 128 { dark[$2]++ }
            END {
                n = 0
                for (y = 0; y <= '"$HEIGHT"'; y++) {
                    if (dark[y]) { if (!open) { n++; open = 1 } sum[n] += dark[y] }
                    else open = 0
                }
                least = sum[1]
                for (i = 2; i <= n; i++) if (sum[i] < least) least = sum[i]
                for (i = 1; i <= n; i++) printf "%s", (sum[i] > least * 1.3 ? "x" : "-")
                print ""
            }'
}

# is_off_screen ID: window ID is not on the screen (minimised, hidden or gone).
is_off_screen() {
    ! xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"
}

# shown_on_screen ID: window ID is on the screen: viewable and not minimised.
shown_on_screen() {
    xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable" && ! is_minimised "$1"
}

# is_hidden ID: window ID is hidden (withdrawn: neither shown nor minimised).
is_hidden() {
    is_off_screen "$1" && ! is_minimised "$1"
}

# config_entries FILE: prints the settings file's values as "Group/Name=Value",
# one a line, in file order.
config_entries() {
    awk '/^\[.*\]$/ { group = substr($0, 2, length($0) - 2); next }
         /=/ { print group "/" $0 }' "$1"
}

# start_scrolling_program INTERVAL: starts a fresh copy of the program (in
# PROGRAM_FOLDER) set for scrolling captures from the top, INTERVAL ms after every
# scroll, saved as files in $captures, and waits for its main dialog.
start_scrolling_program() {
    export XDG_RUNTIME_DIR="$E2E_SCRATCH/run"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    PROGRAM_FOLDER=$(fresh_program_folder)
    capture_config "$PROGRAM_FOLDER" 2
    printf '[CaptureMode/Scroll]\nInterval=%s\nFromTop=1\n' "$1" >>"$PROGRAM_FOLDER/config"
    start_kestrun "$PROGRAM_FOLDER/kestrun"
    wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
}

# scrolling_capture_at X Y N WHAT: a scrolling capture through the hot key, picking
# the point (X, Y); prints the path of the Nth picture file once it is saved.
scrolling_capture_at() {
    local x=$1 y=$2 n=$3 what=$4
    xdotool key Print
    wait_until overlay_shown || fail "$what: no overlay"
    xdotool mousemove "$x" "$y" click 1
    saved_capture "$n" "$what"
}

# text_lines COUNT [FORMAT]: prints COUNT text lines as text_lines_in_order reads them
# back, line k "0007 xxxxxxxx" with (1 + k % 40) x's, each through printf FORMAT
# (default "%s\n").
text_lines() {
    local k format=${2:-%s\\n}
    for ((k = 0; k < $1; k++)); do
        # shellcheck disable=SC2059
        printf "$format" "$(printf '%04d ' "$k")$(printf 'x%.0s' $(seq $((k % 40 + 1))))"
    done
}

# text_lines_in_order FILE COUNT [EXTRA] [WIDEST]: the picture shows COUNT text lines,
# line k ending (1 + k % 40) characters further right than a line of no characters
# (lines such as "0007 xxxxxxxx"), each once and in order, then at most EXTRA more lines
# (a pager's end mark). With WIDEST, lines at the top that reach further right than
# WIDEST pixels (a toolbar kept as the window's fixed header) are left out first.
# Prints the rightmost columns on failure.
text_lines_in_order() {
    local file=$1 count=$2 extra=${3:-0} widest=${4:-0} widths
    widths=$("$KESTRUN_BUILD_DIR/fixtures/png_compare" lines "$file")
    echo "$widths" | awk -v count="$count" -v extra="$extra" -v widest="$widest" '
        widest > 0 && n == 0 && $1 > widest { next }
        { w[n++] = $1 }
        END {
            if (n < count || n > count + extra) { print n " lines, expected " count; exit 1 }
            for (k = 1; k < count; k++)
                if ((k % 40 == 0) != (w[k] < w[k - 1])) { print "line " k " out of order"; exit 1 }
        }' || { echo "$widths" | tr '\n' ' ' >&2; return 1; }
}

# numbered_rows_page ROWS TITLE: prints a web page of ROWS numbered rows under a sticky
# header and over a sticky footer, titled TITLE once the rows are in. Row n is 8 pixels
# of (n & 255, n >> 8, 90); the header 40 pixels of (255, 255, 0), the footer 30 of
# (255, 0, 255).
numbered_rows_page() {
    cat <<HTML
<!doctype html><html><head><meta charset="utf-8"><title>Numbered rows</title><style>
html, body { margin: 0; padding: 0; }
header { position: sticky; top: 0; height: 40px; background: rgb(255, 255, 0); }
footer { position: sticky; bottom: 0; height: 30px; background: rgb(255, 0, 255); }
main div { height: 8px; }
</style></head><body><header></header><main id="rows"></main><footer></footer><script>
let html = "";
for (let n = 0; n < $1; n++)
    html += '<div style="background: rgb(' + (n & 255) + ', ' + (n >> 8) + ', 90)"></div>';
document.getElementById("rows").innerHTML = html;
document.title = "$2";
</script></body></html>
HTML
}
