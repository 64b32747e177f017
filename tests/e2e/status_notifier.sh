#!/usr/bin/env bash
# The tray icon on a StatusNotifier panel (lxqt-panel with its status-notifier
# plugin, on a private session bus), beside the XEmbed tray host of the test display:
# with a bus but no panel the XEmbed icon shows; once the panel runs, its watcher
# holds the icon and the XEmbed one goes (never both); the panel's menu for the icon
# is the program's (mode items ticked as the mode is), Capture and a mode chosen
# there work with the main dialog hidden, a left click opens the dialog, the tooltip
# follows a scrolling capture page by page and counts down a delay, whose Cancel in
# the panel's menu cancels it, with never an XEmbed icon beside the item; when the
# panel ends, the XEmbed icon comes back. The menu reads right to left under a
# right-to-left language.
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/../i18n/locales.sh"
LOCALE_FOLDER="$E2E_SCRATCH/locales"

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$E2E_SCRATCH/bus" &
E2E_PIDS+=($!)
wait_until grep -q . "$E2E_SCRATCH/bus" || fail "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$E2E_SCRATCH/bus")
export DBUS_SESSION_BUS_ADDRESS

watcher=org.kde.StatusNotifierWatcher
# registered_item: prints the bus name of the program's item as the panel's watcher
# lists it; fails while it lists none.
registered_item() {
    gdbus call --session --dest $watcher --object-path /StatusNotifierWatcher \
        --method org.freedesktop.DBus.Properties.Get $watcher RegisteredStatusNotifierItems |
        grep -o "org\.kde\.StatusNotifierItem-$KESTRUN_PID-[0-9]*"
}
# item_property NAME: a property of the program's item, as the panel reads it.
item_property() {
    gdbus call --session --dest "$(registered_item)" --object-path /StatusNotifierItem \
        --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem "$1"
}
# item_on_bus: the bus name of the program's item, registered with a watcher or not.
item_on_bus() {
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.ListNames |
        grep -o "org\.kde\.StatusNotifierItem-$KESTRUN_PID-[0-9]*" | tail -1
}
# menu_direction: the TextDirection of the item's menu.
menu_direction() {
    gdbus call --session --dest "$(item_on_bus)" --object-path /MenuBar \
        --method org.freedesktop.DBus.Properties.Get com.canonical.dbusmenu TextDirection
}
# menu_layout: the item's whole menu as the panel reads it.
menu_layout() {
    gdbus call --session --dest "$(registered_item)" --object-path /MenuBar \
        --method com.canonical.dbusmenu.GetLayout 0 -- -1 '[]'
}
# click_menu_item LABEL: clicks the menu item LABEL ("_" before its mnemonic) the way
# the panel sends a click.
click_menu_item() {
    local item
    item=$(menu_layout | grep -o "([0-9]*, {'label': <'$1" | grep -o '^([0-9]*' | tr -d '(')
    [ -n "$item" ] || fail "no \"$1\" in the menu: $(menu_layout)"
    gdbus call --session --dest "$(registered_item)" --object-path /MenuBar \
        --method com.canonical.dbusmenu.Event "$item" clicked '<0>' 0 >/dev/null ||
        fail "\"$1\" refused the click"
}
# ticked LABEL: the menu shows the check item LABEL ticked.
ticked() {
    menu_layout | grep -q "'label': <'$1'>, 'enabled': <true>, 'toggle-type': <'checkmark'>, 'toggle-state': <1>"
}
tooltip_tells() { item_property ToolTip | grep -q "$1"; }

# 1. A bus without a panel: the XEmbed icon shows, and the dialog may hide into it.
folder=$(fresh_program_folder)
capture_config "$folder" 0
printf '[CaptureMode/Scroll]\nInterval=1000\nFromTop=1\n' >>"$folder/config"
start_kestrun "$folder/kestrun" /h
wait_until tray_icon || fail "no XEmbed icon while no StatusNotifier panel runs"
id=$(window_of "$MAIN_TITLE" "$KESTRUN_PID" | head -1)
stays "started with /h beside an XEmbed tray, the dialog showed" is_hidden "$id"

# 2. The panel starts: its watcher takes the icon and the XEmbed icon goes.
mkdir -p "$XDG_CONFIG_HOME/lxqt"
cat >"$XDG_CONFIG_HOME/lxqt/panel.conf" <<'CONF'
[General]
__userfile__=true
panels=panel1

[panel1]
position=Top
alignment=-1
panelSize=32
iconSize=22
lineCount=1
width=100
width-percent=true
hidable=false
plugins=notifier

[notifier]
type=statusnotifier
CONF
lxqt-panel >"$E2E_SCRATCH/panel.log" 2>&1 &
panel=$!
E2E_PIDS+=($panel)
wait_until registered_item || fail "the icon is not registered with the panel's watcher"
wait_until no_tray_icon || fail "the XEmbed icon stays beside the StatusNotifier one"
stays "the XEmbed icon came back beside the StatusNotifier one" no_tray_icon
[ "$(item_property Menu)" = "(<objectpath '/MenuBar'>,)" ] || fail "no menu: $(item_property Menu)"
[ "$(menu_direction)" = "(<'ltr'>,)" ] || fail "menu direction in English: $(menu_direction)"
item_property ToolTip | grep -q "'Morvane Screen Capture', ''" ||
    fail "tooltip: $(item_property ToolTip)"
# The icon is the program's picture, at the sizes the panel may want.
for size in 16 32 48; do
    item_property IconPixmap | grep -q "($size, $size, " || fail "no icon of $size pixels"
done

# The panel's window and the icon's place in it: the first button of the only plugin.
panel_window() { xdotool search --all --onlyvisible --pid "$panel" --class lxqt-panel | head -1; }
wait_until panel_window || fail "the panel shows no window"
eval "$(xdotool getwindowgeometry --shell "$(panel_window)")"
icon_x=$((X + 16)) icon_y=$((Y + HEIGHT / 2))

# panel_menu_item KEY: opens the icon's menu in the panel with a right click, as a
# user does, and chooses the item whose underlined letter is KEY.
panel_menu_item() {
    local tries=0
    until xdotool mousemove $icon_x $icon_y click 3 && wait_until tray_menu "$panel"; do
        tries=$((tries + 1))
        [ $tries -lt 3 ] || fail "the panel opened no menu for the icon"
    done
    # The panel fills the menu from the bus after it opens.
    sleep 0.5
    xdotool key "$1"
    wait_until tray_menu_closed "$panel" || fail "the panel's menu did not close after \"$1\""
}

# 3. The menu's mode items follow the mode; a mode chosen there is taken, Capture
#    captures in it, and the dialog stays hidden.
ticked _Window || fail "Window is not ticked: $(menu_layout)"
panel_menu_item f
wait_until ticked _FullScreen || fail "FullScreen chosen in the panel's menu is not the mode: $(menu_layout)"
ticked _Window && fail "Window stays ticked beside FullScreen: $(menu_layout)"
panel_menu_item c
saved_capture 1 "Capture in the panel's menu" >/dev/null
is_hidden "$id" || fail "Capture in the panel's menu showed the dialog"
wait_until registered_item || fail "the icon did not come back after the capture"
no_tray_icon || fail "the XEmbed icon came back after the capture"

# 4. A left click on the icon opens the dialog.
xdotool mousemove $icon_x $icon_y click 1
wait_until shown_on_screen "$id" || fail "a left click on the icon did not open the dialog"
press_keys_in "$id" alt+F4
wait_until is_hidden "$id" || fail "closing did not hide the dialog into the panel"

# 5. A scrolling capture: the tooltip tells the pages so far, the menu offers the
#    stop, which the panel sends as a click on it.
lines=300
for ((k = 0; k < lines; k++)); do printf '%04d line\n' "$k"; done >"$E2E_SCRATCH/lines.txt"
LESSHISTFILE=- LESS= xterm -geometry 60x20+40+80 -title Pager -e less "$E2E_SCRATCH/lines.txt" &
E2E_PIDS+=($!)
pager=$(wait_for_window Pager)
client_rect "$pager"
panel_menu_item s
wait_until ticked _Scrolling || fail "Scrolling chosen in the panel's menu is not the mode"
xdotool key Print
wait_until overlay_shown || fail "the hot key showed no overlay"
xdotool mousemove $((CX + CW / 2)) $((CY + CH / 2)) click 1
wait_until tooltip_tells "Scrolling capture: [2-9][0-9]* pages" ||
    fail "the tooltip shows no progress: $(item_property ToolTip)"
# While the pages scroll, the panel's menu would take the keys meant for the pager:
# the click on the stop item goes as the panel sends it.
click_menu_item "_Stop capture"
saved_capture 2 "the scrolling capture stopped from the panel's menu" >/dev/null
stays "the tooltip still tells of the capture: $(item_property ToolTip)" \
    tooltip_tells "'Morvane Screen Capture', ''"

# 6. A delayed capture: the item's tooltip counts down and its menu's Cancel cancels,
#    with no file written; one that runs out captures. The XEmbed icon never shows
#    beside the item meanwhile, and the normal icon comes back on the panel.
xembed_seen=$E2E_SCRATCH/xembed-seen
(while :; do
    tray_icon >/dev/null && touch "$xembed_seen"
    sleep 0.2
done) &
xembed_watch=$!
E2E_PIDS+=($xembed_watch)
# countdown_seconds: the seconds left as the tooltip tells them.
countdown_seconds() { item_property ToolTip | grep -o 'Capture in [0-9]* seconds' | grep -o '[0-9]*'; }
"$folder/kestrun" --capture=fullscreen --delay=60 || fail "--capture --delay was refused"
wait_until countdown_seconds || fail "the tooltip shows no countdown: $(item_property ToolTip)"
first=$(countdown_seconds)
counted_down() { [ "$(countdown_seconds)" -lt "$first" ]; }
wait_until counted_down || fail "the tooltip does not count down from $first: $(item_property ToolTip)"
click_menu_item "_Cancel capture"
wait_until tooltip_tells "'Morvane Screen Capture', ''" ||
    fail "the countdown stays after Cancel: $(item_property ToolTip)"
[ "$(capture_count)" -eq 2 ] || fail "the cancelled delay wrote a file"
"$folder/kestrun" --capture=fullscreen --delay=2 || fail "--capture --delay was refused"
file=$(saved_capture 3 "a delay that ran out")
wait_until tooltip_tells "'Morvane Screen Capture', ''" ||
    fail "the normal icon did not come back after the delay: $(item_property ToolTip)"
stays "the icon is not back on the panel after the delay" registered_item
# The icon's place on the panel: plain in the picture, the countdown's icon gone
# before the screen was taken; the icon back there now.
icon_colours() {
    "$KESTRUN_BUILD_DIR/fixtures/png_colours" "$1" $((icon_x - 8)) $((icon_y - 8)) 16 16 |
        tail -n +2
}
[ "$(icon_colours "$file" | wc -l)" -eq 1 ] || fail "the countdown's icon is in the picture"
icon_back() {
    "$KESTRUN_BUILD_DIR/fixtures/grab_root" "$E2E_SCRATCH/now.png" &&
        [ "$(icon_colours "$E2E_SCRATCH/now.png" | wc -l)" -gt 1 ]
}
wait_until icon_back || fail "no icon on the panel after the delay"
kill "$xembed_watch"
[ ! -e "$xembed_seen" ] || fail "an XEmbed icon showed beside the StatusNotifier item"
no_tray_icon || fail "an XEmbed icon shows beside the StatusNotifier item"
is_hidden "$id" || fail "the delayed captures showed the dialog"

# 7. The panel ends: the XEmbed icon comes back, and Exit there ends the program.
kill "$panel"
wait_until tray_icon || fail "no XEmbed icon after the StatusNotifier panel ended"
choose_tray_item x
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "exit status $KESTRUN_STATUS: $(cat "$KESTRUN_LOG")"

# 8. Under a right-to-left language (Arabic, which has no catalogue of ours) the menu
#    says so to the panel.
use_locale ar_EG || fail "no Arabic locale"
start_kestrun "$folder/kestrun"
wait_until item_on_bus || fail "no item on the bus under Arabic"
[ "$(menu_direction)" = "(<'rtl'>,)" ] || fail "menu direction under Arabic: $(menu_direction)"
kill -TERM "$KESTRUN_PID"
wait_for_exit
echo "PASS"
