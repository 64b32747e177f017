#!/usr/bin/env bash
# A scrolling capture through the real program: the hot key, a click on a tall window
# that scrolls by Page Down. A second start while the capture runs ends without a
# second instance; Escape ends the capture with the pages so far, and the saved file
# holds the window's header and its rows from the top, each once and in order.
. "$(dirname "$0")/lib.sh"

fixtures=$KESTRUN_BUILD_DIR/fixtures
start_scrolling_program 300
folder=$PROGRAM_FOLDER
first=$KESTRUN_PID

# A feed far longer than the test waits for: 60,000 rows, 280 a Page Down.
"$fixtures/scroll_fixture" 60000 200 300 280 >"$E2E_SCRATCH/fixture.out" &
E2E_PIDS+=($!)
wait_until grep -q '^0x' "$E2E_SCRATCH/fixture.out" || fail "the fixture did not show"
target=$(head -1 "$E2E_SCRATCH/fixture.out")
wait_until sh -c "xwininfo -id $target | grep -q IsViewable" || fail "the fixture is not mapped"
info=$(xwininfo -id "$target")
cx=$(echo "$info" | awk '/Absolute upper-left X:/ { print $4 }')
cy=$(echo "$info" | awk '/Absolute upper-left Y:/ { print $4 }')

xdotool mousemove 1300 150
xdotool key Print
wait_until overlay_shown || fail "no overlay"
xdotool mousemove $((cx + 100)) $((cy + 150)) click 1
wait_until grep -q '^page down 3$' "$E2E_SCRATCH/fixture.out" || fail "the window did not scroll"

# A second start while the capture runs: it says so (its box is answered once the
# capture, which keeps the focus on its window, has ended) and ends; the first goes on.
start_kestrun "$folder/kestrun"
second=$KESTRUN_PID
wait_until message_box "$second" || fail "the second start said nothing"
window_of "Connection Error" >/dev/null && fail "the busy first instance was taken for a stopped one"

# Escape ends the capture with the pages so far.
pages=$(grep -c '^page down' "$E2E_SCRATCH/fixture.out")
xdotool key Escape
file=$(saved_capture 1 "scrolling capture stopped with Escape")
result=$("$fixtures/png_compare" scrolled "$file") || fail "the picture is not the window's rows: $result"
rows=$(echo "$result" | awk '{ print $3 }')
[ "$rows" -ge $((pages * 280)) ] || fail "only $rows rows after $pages pages"
[ "$rows" -lt 60000 ] || fail "Escape did not stop the capture"

press_keys_in "$(message_box "$second")" Return
wait_for_exit "$second"
[ "$KESTRUN_STATUS" -eq 0 ] || fail "the second start ended with status $KESTRUN_STATUS"
kill -0 "$first" || fail "the first instance ended"

# During a capture the tray icon is back (its tooltip tells the progress) and its menu
# stops the capture, which delivers the pages so far.
KESTRUN_PID=$first
before=$(grep -c '^page down' "$E2E_SCRATCH/fixture.out")
xdotool mousemove 1300 150
xdotool key Print
wait_until overlay_shown || fail "no overlay for the second capture"
xdotool mousemove $((cx + 100)) $((cy + 150)) click 1
wait_until sh -c "[ \$(grep -c '^page down' '$E2E_SCRATCH/fixture.out') -ge $((before + 4)) ]" ||
    fail "the window did not scroll for the second capture"
choose_tray_item s
file=$(saved_capture 2 "scrolling capture stopped from the tray menu")
result=$("$fixtures/png_compare" scrolled "$file") || fail "the picture is not the window's rows: $result"
rows=$(echo "$result" | awk '{ print $3 }')
[ "$rows" -ge 1120 ] && [ "$rows" -lt 60000 ] || fail "$rows rows after stopping from the tray menu"
wait_until tray_icon || fail "no tray icon after the capture"
echo "ok: $result"
