#!/usr/bin/env bash
# The command line: --help, --version and a mistake answer without starting
# anything; --capture=MODE hands the capture to a running instance (which stays),
# or starts the program, which captures and stays in the tray.
. "$(dirname "$0")/lib.sh"

export XDG_RUNTIME_DIR="$E2E_SCRATCH/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket="$XDG_RUNTIME_DIR/kestrun-5765"
fixtures=$KESTRUN_BUILD_DIR/fixtures
folder=$(fresh_program_folder)
# Window mode stored: each request below must switch to the mode it names.
capture_config "$folder" 0

# 1. Answers that start nothing (no display needed for them).
status=0
out=$(DISPLAY= "$folder/kestrun" --help) || status=$?
[ "$status" -eq 0 ] || fail "--help: exit status $status"
grep -q -- "--capture=MODE" <<<"$out" || fail "--help does not describe --capture: $out"
out=$(DISPLAY= "$folder/kestrun" --version) || status=$?
[ "$status" -eq 0 ] || fail "--version: exit status $status"
grep -qx "kestrun (Morvane Screen Capture) [0-9.]*" <<<"$out" || fail "--version printed: $out"
for wrong in --nonsense --capture=everything; do
    status=0
    err=$("$folder/kestrun" "$wrong" 2>&1 >/dev/null) || status=$?
    [ "$status" -eq 2 ] || fail "$wrong: exit status $status, expected 2"
    grep -q "kestrun: .*'${wrong#--capture=}'" <<<"$err" || fail "$wrong: unclear error: $err"
done
[ ! -S "$socket" ] || fail "an answer started the program"

start_pattern e2e_command 300 200 320 240

# 2. No instance running: the program starts, captures and stays in the tray.
start_kestrun "$folder/kestrun" --capture=fullscreen
first=$KESTRUN_PID
file=$(saved_capture 1 "--capture without an instance")
screen_shows_pattern "$file" "--capture without an instance"
wait_until tray_icon "$first" || fail "no tray icon after the capture"
wait_until window_of "$MAIN_TITLE" "$first" || fail "no main dialog"
id=$(window_of "$MAIN_TITLE" "$first" | head -1)
wait_until is_hidden "$id" || fail "the main dialog did not go to the tray"

# 3. A running hidden instance takes the request; the second start ends at once.
start_kestrun "$folder/kestrun" --capture=fullscreen
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "hand-over: exit status $KESTRUN_STATUS"
file=$(saved_capture 2 "--capture to the running instance")
screen_shows_pattern "$file" "--capture to the running instance"
window_of "Connection Error" >/dev/null && fail "the hand-over reported a failure"
wait_until tray_icon "$first" || fail "the tray icon did not come back"
stays "the instance ended or showed its dialog" sh -c "kill -0 $first && ! xwininfo -id $id | grep -q IsViewable"

# 4. Another mode: the overlay opens in region mode; Escape leaves it, no file.
start_kestrun "$folder/kestrun" --capture=region
wait_for_exit
KESTRUN_PID=$first
wait_until overlay_shown || fail "--capture=region opened no overlay"
xdotool key Escape
wait_until overlay_gone || fail "Escape did not close the overlay"
[ "$(capture_count)" -eq 2 ] || fail "a cancelled region capture saved a file"
kill -0 "$first" || fail "the instance ended"

# The mode asked for last is the program's mode now, as after the tray menu.
kill -TERM "$first"
wait_for_exit "$first"
grep -qx "Mode=1" "$folder/config" || fail "the region request did not set the mode"
echo "PASS"
