#!/usr/bin/env bash
# A scrolling capture of a pager in a terminal (less in xterm), left scrolled down:
# nothing the capture sends is a command that changes what less shows (Ctrl+Home
# would open its help page). The saved picture shows every line of the file once and
# in order, then the end mark.
. "$(dirname "$0")/lib.sh"

lines=200
text=$E2E_SCRATCH/numbered.txt
for ((k = 0; k < lines; k++)); do
    printf '%04d %s\n' "$k" "$(printf 'x%.0s' $(seq $((k % 40 + 1))))"
done >"$text"
LESSHISTFILE=- LESS= xterm -geometry 60x30+40+40 -title Pager -bg white -fg black \
    -e less "$text" &
E2E_PIDS+=($!)
window=$(wait_for_window Pager)
client_rect "$window"
press_keys_in "$window" space space

start_scrolling_program 300
xdotool mousemove 1300 150
file=$(scrolling_capture_at $((CX + CW / 2)) $((CY + CH / 2)) 1 "the pager")
text_lines_in_order "$file" "$lines" 1 || fail "the file's lines are not each once and in order"
echo "ok: $(identify -format '%wx%h' "$file"), $lines lines"
