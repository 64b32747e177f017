#!/usr/bin/env bash
# A scrolling capture of gedit showing line numbers, its caret blinking in the text: the
# gutter of line numbers scrolls with the text and stays in the picture, which shows
# every line once and in order, each beside its own number.
. "$(dirname "$0")/lib.sh"

command -v gedit >/dev/null || fail "gedit is not installed (scripts/install-deps.sh)"
lines=300
text=$E2E_SCRATCH/numbered.txt
text_lines "$lines" >"$text"
# Line numbers on, through a settings file of the private home.
mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
printf '[org/gnome/gedit/preferences/editor]\ndisplay-line-numbers=true\n' \
    >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1 gedit --standalone "$text" >"$E2E_SCRATCH/gedit.log" 2>&1 &
E2E_PIDS+=($!)
# The title holds the folder in parentheses: matched as a pattern.
window=$(E2E_TIMEOUT=120 wait_for_window 'numbered\.txt \(.*\) - gedit')
client_rect "$window"

start_scrolling_program 500
xdotool mousemove 1300 150
file=$(scrolling_capture_at $((CX + CW / 2)) $((CY + CH / 2)) 1 "the editor")
width=$(identify -format '%w' "$file")
# The tool bar at the top reaches further right than any line: left out of the count.
text_lines_in_order "$file" "$lines" 1 $((width * 3 / 4)) ||
    fail "the file's lines are not each once and in order"
# The gutter: line k begins with its number k + 1, right-aligned, so the lines of one,
# two and three digits begin each near their own column (digits differ by a pixel or
# two), a digit's width further left as digits grow. Without the gutter every line
# would begin at the same column (its "0").
"$KESTRUN_BUILD_DIR/fixtures/png_compare" lines "$file" |
    awk -v widest=$((width * 3 / 4)) -v count="$lines" '
        n == 0 && $1 > widest { next }
        n < count { left[n++] = $2 }
        END {
            for (k = 0; k < n; k++) {
                d = length(k + 1)
                if (!(d in at)) at[d] = left[k]
                if (left[k] - at[d] > 2 || at[d] - left[k] > 2) { print "line " k " begins at " left[k] ", not " at[d]; exit 1 }
            }
            if (!(at[1] - at[2] >= 5 && at[2] - at[3] >= 5)) { print "no numbers beside the lines"; exit 1 }
        }' || fail "the gutter of line numbers is not beside every line"
echo "ok: $(identify -format '%wx%h' "$file"), $lines lines with their numbers"
