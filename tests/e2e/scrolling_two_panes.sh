#!/usr/bin/env bash
# A scrolling capture of one pane of a two-pane window of another toolkit (Tk), with
# the keyboard focus in the other pane: the pane under the picked point scrolls, and
# the saved picture shows its lines, each once and in order; the other pane stays.
. "$(dirname "$0")/lib.sh"

command -v wish >/dev/null || fail "wish is not installed (scripts/install-deps.sh)"
lines=240
cat >"$E2E_SCRATCH/panes.tcl" <<TCL
wm title . "Two panes"
wm geometry . +40+40
foreach pane {left right} {
    text .\$pane -width 40 -height 30 -wrap none -font TkFixedFont -background white \
        -foreground black -highlightthickness 0 -borderwidth 0
    pack .\$pane -side left -padx 6
}
for {set k 0} {\$k < $lines} {incr k} {
    .left insert end [format "%04d %s\n" \$k [string repeat x [expr {\$k % 40 + 1}]]]
    .right insert end "right pane, the one with the focus\n"
}
.left delete "end - 1 chars"
# The other pane has the focus, and is scrolled down a little.
focus -force .right
.right yview 20
.left yview 100
update
puts ready
# Where the other pane is scrolled to, every now and then.
proc report {} {
    puts "right [.right index @0,0]"
    flush stdout
    after 100 report
}
report
TCL
wish "$E2E_SCRATCH/panes.tcl" >"$E2E_SCRATCH/panes.out" 2>&1 &
E2E_PIDS+=($!)
wait_until grep -q ready "$E2E_SCRATCH/panes.out" || fail "the two panes did not show"
window=$(wait_for_window "Two panes")
client_rect "$window"

start_scrolling_program 300
xdotool mousemove 1300 150
file=$(scrolling_capture_at $((CX + 100)) $((CY + 200)) 1 "the left pane")
text_lines_in_order "$file" "$lines" || fail "the left pane's lines are not each once and in order"
reported=$(grep -c '^right' "$E2E_SCRATCH/panes.out")
wait_until sh -c "[ \$(grep -c '^right' '$E2E_SCRATCH/panes.out') -gt $reported ]" || fail "the panes do not answer"
[ "$(grep '^right' "$E2E_SCRATCH/panes.out" | sort -u)" = "right 21.0" ] ||
    fail "the other pane moved: $(grep '^right' "$E2E_SCRATCH/panes.out" | sort -u | tr '\n' ' ')"
echo "ok: $(identify -format '%wx%h' "$file"), $lines lines"
