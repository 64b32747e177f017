#!/usr/bin/env bash
# A scrolling capture of a GTK 4 text view: every turn of the wheel past the end draws
# the overshoot glow, and an overlay scroll bar shows at the right edge while it
# scrolls. The saved picture shows every line once and in order: no last page again,
# no glow, no scroll-bar thumb.
. "$(dirname "$0")/lib.sh"

/usr/bin/python3 -c 'import gi; gi.require_version("Gtk", "4.0")' 2>/dev/null ||
    fail "GTK 4 for Python is not installed (scripts/install-deps.sh)"
lines=300
# The test display has no OpenGL: GTK draws with cairo there.
GSK_RENDERER=cairo GDK_BACKEND=x11 GTK_A11Y=none /usr/bin/python3 "$(dirname "$0")/../fixtures/gtk4_lines.py" "$lines" \
    "GTK 4 lines" >"$E2E_SCRATCH/gtk4.log" 2>&1 &
E2E_PIDS+=($!)
window=$(wait_for_window "GTK 4 lines")
client_rect "$window"

start_scrolling_program 500
xdotool mousemove 1300 150
started=$EPOCHREALTIME
file=$(scrolling_capture_at $((CX + CW / 2)) $((CY + CH / 2)) 1 "the text view")
took=$(awk -v from="$started" -v to="$EPOCHREALTIME" 'BEGIN { printf "%.1f", to - from }')
text_lines_in_order "$file" "$lines" || fail "the file's lines are not each once and in order"
# The columns right of the longest line stay white from top to bottom: no scroll-bar
# thumb, no glow (the faintest tail of a fading glow, a shade or two below white, is
# not told apart from white by eye).
edge=$(convert "$file" -gravity east -crop 24x+0+0 +repage -format '%[fx:minima]' info:)
awk -v e="$edge" 'BEGIN { exit !(e >= 0.97) }' ||
    fail "the right edge is not white ($edge): a thumb or a glow was kept"
echo "ok: $(identify -format '%wx%h' "$file"), $lines lines in ${took}s"
