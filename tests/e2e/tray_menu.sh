#!/usr/bin/env bash
# The tray icon on a real tray host: embedded after start, gone while a capture
# runs and back afterwards; its menu shows the current mode ticked, and its mode,
# capture, open and exit commands work while the main dialog is hidden, without
# showing it.
. "$(dirname "$0")/lib.sh"

folder=$(fresh_program_folder)
capture_config "$folder" 0

# menu_shows CHECKS WHAT: the menu shows CHECKS (x ticked, - empty). A mode chosen
# in the menu takes effect a moment after the menu closed, so a menu opened before
# that is closed and opened again.
menu_shows() {
    local expected=$1 what=$2 menu checks deadline=$((SECONDS + E2E_TIMEOUT))
    while :; do
        # A menu can close by itself right after it opened (the click's release
        # reaching it under load): then it is opened again.
        menu=$(open_tray_menu) || menu=""
        # The menu paints itself after it maps.
        for _ in $(seq 20); do
            checks=$(tray_menu_checks "$menu")
            [ "$checks" = "$expected" ] && break
            sleep 0.1
        done
        xdotool key Escape
        wait_until tray_menu_closed || fail "$what: the menu did not close"
        [ "$checks" = "$expected" ] && return 0
        [ $SECONDS -lt $deadline ] || fail "$what: the menu shows $checks, expected $expected"
    done
}

start_kestrun "$folder/kestrun"
id=$(wait_for_window "$MAIN_TITLE" "$KESTRUN_PID")

# 1. After start the tray host shows the icon.
wait_until tray_icon || fail "the icon is not embedded in the tray host"
menu_shows "x---" "Window mode"

# 2. During a capture the icon is gone (Window mode: while the overlay is up), and
#    it is back once the capture has ended.
choose_tray_item c
wait_until overlay_shown || fail "Capture from the menu: no overlay"
no_tray_icon || fail "the icon stays in the tray during a capture"
# The overlay holds the keyboard while it covers the screen: the key reaches it.
xdotool key Escape
wait_until overlay_gone || fail "Escape did not end the overlay"
wait_until tray_icon || fail "the icon did not come back after the capture"
[ "$(capture_count)" -eq 0 ] || fail "a cancelled capture saved a file"

# 3. Hidden in the tray: a mode chosen in the menu switches the mode without
#    showing the dialog.
wait_until shown_on_screen "$id" || fail "the dialog did not come back after the capture"
press_keys_in "$id" alt+F4
wait_until is_hidden "$id" || fail "closing did not hide the dialog"
choose_tray_item s
stays "Scrolling from the menu showed the dialog" is_hidden "$id"
menu_shows "--x-" "after choosing Scrolling"

# 4. Capture from the menu while hidden (FullScreen): a file, the dialog stays
#    hidden, and the icon is back.
choose_tray_item f
menu_shows "---x" "after choosing FullScreen"
choose_tray_item c
wait_until captures_at_least 1 || fail "Capture from the menu saved no file"
stays "Capture from the menu showed the dialog" is_hidden "$id"
wait_until tray_icon || fail "the icon did not come back after the full-screen capture"
[ "$(capture_count)" -eq 1 ] || fail "$(capture_count) files for one capture"

# 5. A left click on the icon brings the hidden dialog back, and restores it when
#    minimised.
left_click_icon() {
    local icon X Y WIDTH HEIGHT SCREEN WINDOW
    icon=$(tray_icon) || fail "no tray icon to click"
    eval "$(xdotool getwindowgeometry --shell "$icon")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
}
left_click_icon
stays "a left click on the icon did not show the hidden dialog" shown_on_screen "$id"
xdotool windowminimize "$id"
wait_until is_minimised "$id" || fail "the dialog did not minimise"
left_click_icon
stays "a left click on the icon did not restore the minimised dialog" shown_on_screen "$id"

# 6. Exit from the menu while hidden ends the program, which writes its settings.
press_keys_in "$id" alt+F4
wait_until is_hidden "$id" || fail "closing did not hide the dialog again"
choose_tray_item x
wait_for_exit
[ "$KESTRUN_STATUS" -eq 0 ] || fail "Exit: status $KESTRUN_STATUS"
config_entries "$folder/config" | grep -qx "CaptureMode/Mode=3" ||
    fail "Exit: the mode chosen in the menu was not saved"
echo "PASS"
