#!/usr/bin/env bash
# The picture editor in the capture flow: a one-shot with --edit writes its file only
# after Send, with what was drawn in it, and nothing after Escape; with "Edit before
# sending" on, the tray program's capture reaches its targets only through the editor's
# Send, and Escape sends nothing.
. "$(dirname "$0")/lib.sh"

export XDG_RUNTIME_DIR="$E2E_SCRATCH/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
fixtures=$KESTRUN_BUILD_DIR/fixtures
out=$E2E_SCRATCH/out
mkdir -p "$out"
folder=$(fresh_program_folder)
capture_config "$folder" 1
kestrun=$folder/kestrun
EDITOR_TITLE="Edit capture"

start_pattern e2e_editor 0 0 300 200
RX=$CX RY=$CY

# editor_window: waits for the editor of the running program and sets EX EY EW EH
# to its client area.
editor_window() {
    local id
    id=$(wait_for_window "$EDITOR_TITLE" "$KESTRUN_PID")
    ACTIVATE_TRIES=0
    wait_until active_or_asked "$id" || fail "the editor did not take the keyboard"
    client_rect "$id"
    EX=$CX EY=$CY EW=$CW EH=$CH
    EDITOR=$id
}

# region_into_editor FILE RIGHT BOTTOM: a one-shot --region --edit into FILE, the region
# dragged from (40, 30) of the pattern to (RIGHT, BOTTOM); returns with its editor open.
region_into_editor() {
    start_kestrun "$kestrun" --region --edit -o "$1"
    wait_until overlay_shown || fail "--region --edit: no overlay"
    sleep 0.5
    drag $((RX + 40)) $((RY + 30)) $((RX + $2)) $((RY + $3))
    editor_window
}

# 1. One-shot: a 201 x 141 region of the pattern, a black box drawn over its middle in
#    the editor, Enter sends: the file is the region with the box, the rest untouched.
region_into_editor "$out/edited.png" 240 170
xdotool key b
# The picture sits in the middle of the editor's view, at its own size.
mx=$((EX + EW / 2)) my=$((EY + EH / 2))
drag $((mx - 40)) $((my - 25)) $((mx + 40)) $((my + 25))
sleep 0.3
xdotool key Return
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "--region --edit: exit status $KESTRUN_STATUS: $(cat "$KESTRUN_LOG")"
colours=$("$fixtures/png_colours" "$out/edited.png" 95 65 11 11)
[ "$colours" = "$(printf '201x141\n#000000')" ] || fail "--region --edit: no black box: $colours"
# The top rows lie above the box: the pattern, pixel for pixel.
result=$("$fixtures/png_compare" pattern "$out/edited.png" 0 0 201 20 40 30) || true
[ "$result" = "201x141 pattern 4020 white 0 other 0" ] ||
    fail "--region --edit: the pattern around the box changed: $result"

# 2. One-shot: Escape in the editor with nothing drawn writes nothing.
region_into_editor "$out/discarded.png" 140 100
xdotool key Escape
wait_for_exit
[ "$KESTRUN_STATUS" -eq 1 ] || fail "Escape: exit status $KESTRUN_STATUS"
[ ! -e "$out/discarded.png" ] || fail "Escape: a file was written"
grep -q "discarded" "$KESTRUN_LOG" || fail "Escape: not told: $(cat "$KESTRUN_LOG")"

# 3. The tray program, "Edit before sending" on, full-screen captures saved as files:
#    nothing is saved while the editor is open, Send saves one file, Escape none.
sed -i 's/^Mode=1$/Mode=3/' "$folder/config"
printf '[Editor]\nEditBeforeSending=1\n' >>"$folder/config"
start_kestrun "$kestrun" /h
tray=$KESTRUN_PID
wait_until tray_icon "$tray" || true
"$kestrun" --capture=fullscreen
editor_window
sleep 1
[ "$(capture_count)" -eq 0 ] || fail "a capture was saved before Send"
xdotool key ctrl+Return
file=$(saved_capture 1 "Send")
[ "$("$fixtures/png_colours" "$file" 0 0 1 1 | head -1)" = "1600x1200" ] ||
    fail "Send: not the whole screen"
wait_until sh -c "! xdotool search --all --pid $tray --name '^$EDITOR_TITLE\$' --onlyvisible" ||
    fail "the editor stayed open after Send"
"$kestrun" --capture=fullscreen
editor_window
xdotool key Escape
wait_until sh -c "! xdotool search --all --pid $tray --name '^$EDITOR_TITLE\$' --onlyvisible" ||
    fail "Escape did not close the editor"
sleep 1
[ "$(capture_count)" -eq 1 ] || fail "Escape: a capture reached the file target"
grep -q "^EditBeforeSending=1" "$folder/config" || fail "the setting was lost"
echo "PASS"
