#!/usr/bin/env bash
# A delayed capture: a menu the user opens during the delay is in the picture, pixel
# for pixel, and the countdown is not; Escape cancels the delay and nothing is
# written. Through the one-shot (--fullscreen --delay) and through the running
# program (--capture=fullscreen --delay), whose tray icon and countdown are gone
# from the picture.
. "$(dirname "$0")/lib.sh"

export XDG_RUNTIME_DIR="$E2E_SCRATCH/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
fixtures=$KESTRUN_BUILD_DIR/fixtures
folder=$(fresh_program_folder)
kestrun=$folder/kestrun
before=$E2E_SCRATCH/before.png after=$E2E_SCRATCH/after.png shot=$E2E_SCRATCH/shot.png

"$fixtures/menu_window" e2e_menu 200 150 &
E2E_PIDS+=($!)
wait_until xdotool search --onlyvisible --name '^e2e_menu$' || fail "the menu window did not show"
client_rect "$(xdotool search --onlyvisible --name '^e2e_menu$' | head -1)"
menu_x=$((CX + 20)) menu_y=$((CY + 10))
xdotool mousemove 900 700
sleep 0.5

# menu_area PICTURE: the part of PICTURE under and right of the menu bar, where the
# open menu shows, as PICTURE.menu.png.
menu_area() { convert "$1" -crop 400x300+"$CX"+"$CY" +repage "$1.menu.png"; }

# open_menu WHAT: clicks the menu bar's "Shapes" and waits until the menu shows.
open_menu() {
    xdotool mousemove "$menu_x" "$menu_y" click 1
    menu_open() {
        "$fixtures/grab_root" "$E2E_SCRATCH/now.png" && menu_area "$E2E_SCRATCH/now.png" &&
            ! "$fixtures/png_compare" same "$E2E_SCRATCH/now.png.menu.png" "$before.menu.png" 0 0
    }
    wait_until menu_open || fail "$1: the menu did not open"
}

close_menu() {
    xdotool key Escape
    sleep 0.5
}

# 1. The one-shot: the menu opened during the delay is in the picture; the picture is
#    the screen as it shows afterwards, menu and all, with no countdown in it.
"$fixtures/grab_root" "$before" && menu_area "$before" || fail "no root grab"
"$kestrun" --fullscreen --delay=6 -o "$shot" 2>"$E2E_SCRATCH/err" &
oneshot=$!
E2E_PIDS+=($oneshot)
sleep 0.5
open_menu "one-shot"
status=0
wait "$oneshot" || status=$?
[ "$status" -eq 0 ] || fail "one-shot with a delay: status $status: $(cat "$E2E_SCRATCH/err")"
"$fixtures/grab_root" "$after" || fail "no root grab"
result=$("$fixtures/png_compare" same "$shot" "$after" 0 0) || fail "one-shot picture: $result"
"$fixtures/png_compare" same "$shot" "$before" 0 0 >/dev/null &&
    fail "one-shot picture: the menu is not in it"
close_menu

# 2. Escape during the delay: exit status 1, "cancelled", no file.
rm -f "$shot"
"$kestrun" --fullscreen --delay=60 -o "$shot" 2>"$E2E_SCRATCH/err" &
oneshot=$!
E2E_PIDS+=($oneshot)
# Pressed until taken: the key is watched once the countdown shows.
escape_ends() {
    xdotool key Escape
    sleep 0.3
    ! kill -0 "$oneshot" 2>/dev/null
}
E2E_TIMEOUT=20 wait_until escape_ends || fail "Escape did not cancel the delay"
status=0
wait "$oneshot" || status=$?
[ "$status" -eq 1 ] || fail "cancelled one-shot: status $status"
grep -q "cancelled" "$E2E_SCRATCH/err" || fail "cancelled one-shot said: $(cat "$E2E_SCRATCH/err")"
[ ! -e "$shot" ] || fail "a cancelled one-shot wrote its file"

# 3. The running program: --capture with a delay; the menu opened meanwhile is in the
#    saved picture exactly as on the screen.
capture_config "$folder" 3
start_kestrun "$kestrun" /h
wait_until tray_icon "$KESTRUN_PID" || fail "the program shows no tray icon"
"$fixtures/grab_root" "$before" && menu_area "$before" || fail "no root grab"
"$kestrun" --capture=fullscreen --delay=6 || fail "--capture --delay was refused"
sleep 0.5
open_menu "program"
file=$(saved_capture 1 "program with a delay")
"$fixtures/grab_root" "$after" || fail "no root grab"
menu_area "$file"
menu_area "$after"
result=$("$fixtures/png_compare" same "$file.menu.png" "$after.menu.png" 0 0) ||
    fail "program picture: $result"
"$fixtures/png_compare" same "$file.menu.png" "$before.menu.png" 0 0 >/dev/null &&
    fail "program picture: the menu is not in it"
close_menu
echo "PASS"
