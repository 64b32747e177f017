#!/usr/bin/env bash
# Print taken at the first start: the program offers to bind its capture command in the
# desktop's own keyboard shortcuts, in real stores on a private bus (dconf through
# GSettings for GNOME, Cinnamon and MATE; xfconfd for Xfce). The binding is written and
# read back, the desktop's own default gives the key up, a binding the user made is left
# as it is, the answer is kept, and a second start does not ask again.
. "$(dirname "$0")/lib.sh"

export XDG_RUNTIME_DIR="$E2E_SCRATCH/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
fixtures=$KESTRUN_BUILD_DIR/fixtures
for tool in gsettings dconf xfconf-query; do
    command -v $tool >/dev/null || fail "$tool is not installed (scripts/install-deps.sh)"
done
# Xfce's shipped shortcuts: its screenshot tool on Print, copied into the keys in force.
export XDG_CONFIG_DIRS="$E2E_SCRATCH/xdg"
mkdir -p "$XDG_CONFIG_DIRS/xfce4/xfconf/xfce-perchannel-xml"
cat >"$XDG_CONFIG_DIRS/xfce4/xfconf/xfce-perchannel-xml/xfce4-keyboard-shortcuts.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-keyboard-shortcuts" version="1.0">
  <property name="commands" type="empty">
    <property name="default" type="empty">
      <property name="Print" type="string" value="xfce4-screenshooter"/>
    </property>
    <property name="custom" type="empty">
      <property name="Print" type="string" value="xfce4-screenshooter"/>
      <property name="override" type="bool" value="true"/>
    </property>
  </property>
</channel>
XML

# The private bus starts dconf's and xfconf's services on demand, in this environment.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$E2E_SCRATCH/bus" \
    --print-address=1 >"$E2E_SCRATCH/bus-address" &
E2E_PIDS+=($!)
wait_until test -s "$E2E_SCRATCH/bus-address" || fail "no private bus"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$E2E_SCRATCH/bus-address")
export DBUS_SESSION_BUS_ADDRESS GSETTINGS_BACKEND=dconf

"$fixtures/grab_key" Print >"$E2E_SCRATCH/grab.out" &
E2E_PIDS+=($!)
wait_until grep -q grabbed "$E2E_SCRATCH/grab.out" || fail "the fixture could not grab the key"

folder=$(fresh_program_folder)
capture_config "$folder" 1
command="$folder/kestrun --capture=region"
media=org.gnome.settings-daemon.plugins.media-keys
gnome_custom=/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings

# start_on DESKTOP: starts the program with XDG_CURRENT_DESKTOP=DESKTOP.
start_on() {
    XDG_CURRENT_DESKTOP=$1 start_kestrun "$folder/kestrun"
}
# answer KEYS...: waits for the program's question and answers it with KEYS.
answer() {
    local box
    wait_until message_box || fail "no question about the taken key"
    box=$(message_box)
    [ "$(xdotool getwindowname "$box")" = "Message" ] || fail "the box is not captioned Message"
    sleep 0.5
    press_keys_in "$box" "$@"
    wait_until sh -c "! xdotool search --all --onlyvisible --pid $KESTRUN_PID --name '^Message\$'" ||
        fail "the question stayed"
}
# stop: ends the program normally, so that it writes its settings.
stop() {
    wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
    end_modal_run
    wait_for_exit
    [ "$KESTRUN_STATUS" -eq 0 ] || fail "exit status $KESTRUN_STATUS: $(cat "$KESTRUN_LOG")"
}
answer_kept() {
    grep -qx "DesktopShortcut=$1" "$folder/config" ||
        fail "the answer kept is not $1: $(grep DesktopShortcut "$folder/config")"
}
forget_answer() { sed -i 's/^DesktopShortcut=.*/DesktopShortcut=0/' "$folder/config"; }
expect() {
    local actual
    actual=$("${@:2}")
    [ "$actual" = "$1" ] || fail "$*: $actual"
}

# 1. GNOME as shipped (its screenshot tool on Print): "Add shortcut" (the default
#    button) writes the binding and takes Print from the screenshot tool's default,
#    which keeps its other keys.
gsettings set org.gnome.shell.keybindings show-screenshot-ui "['Print', '<Super>s']"
gsettings reset org.gnome.shell.keybindings show-screenshot-ui
expect "['Print']" gsettings get org.gnome.shell.keybindings show-screenshot-ui
start_on GNOME
answer Return
stop
answer_kept 1
expect "['$gnome_custom/custom0/']" gsettings get $media custom-keybindings
entry="$media.custom-keybinding:$gnome_custom/custom0/"
expect "'$command'" gsettings get "$entry" command
expect "'Print'" gsettings get "$entry" binding
expect "'Morvane Screen Capture'" gsettings get "$entry" name
expect "@as []" gsettings get org.gnome.shell.keybindings show-screenshot-ui

# 2. The second start asks nothing.
start_on GNOME
wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
sleep 1
! message_box || fail "asked again after the binding was made"
stop

# 3. The user's own binding on Print: said, and left as it is, with the desktop's
#    default. Not answered for good, so asked again on the next start; "Don't ask
#    again" (Alt+D) is kept, and then nothing is asked.
dconf reset -f /
forget_answer
gsettings set $media custom-keybindings "['$gnome_custom/custom3/']"
user="$media.custom-keybinding:$gnome_custom/custom3/"
gsettings set "$user" name Shot
gsettings set "$user" command "flameshot gui"
gsettings set "$user" binding Print
start_on GNOME
answer Return
stop
answer_kept 0
expect "'flameshot gui'" gsettings get "$user" command
expect "'Print'" gsettings get "$user" binding
expect "['$gnome_custom/custom3/']" gsettings get $media custom-keybindings
expect "['Print']" gsettings get org.gnome.shell.keybindings show-screenshot-ui
start_on GNOME
answer alt+d Return
stop
answer_kept 2
start_on GNOME
wait_for_window "$MAIN_TITLE" "$KESTRUN_PID" >/dev/null
sleep 1
! message_box || fail "asked again after \"Don't ask again\""
stop
expect "['$gnome_custom/custom3/']" gsettings get $media custom-keybindings

# 4. Cinnamon and MATE: their own lists and binding types; Cinnamon's screenshot
#    default gives Print up.
dconf reset -f /
forget_answer
start_on X-Cinnamon
answer Return
stop
expect "['custom0']" gsettings get org.cinnamon.desktop.keybindings custom-list
entry=org.cinnamon.desktop.keybindings.custom-keybinding:/org/cinnamon/desktop/keybindings/custom-keybindings/custom0/
expect "'$command'" gsettings get "$entry" command
expect "['Print']" gsettings get "$entry" binding
expect "@as []" gsettings get org.cinnamon.desktop.keybindings.media-keys screenshot
forget_answer
start_on MATE
answer Return
stop
entry=org.mate.control-center.keybinding:/org/mate/desktop/keybindings/custom0/
expect "'$command'" gsettings get "$entry" action
expect "'Print'" gsettings get "$entry" binding

# 5. Xfce: the shipped screenshot command gives way to ours in the keys in force; the
#    shipped defaults stay. Then a command the user put on Print is left as it is.
forget_answer
start_on XFCE
answer Return
stop
answer_kept 1
expect "$command" xfconf-query -c xfce4-keyboard-shortcuts -p /commands/custom/Print
expect xfce4-screenshooter xfconf-query -c xfce4-keyboard-shortcuts -p /commands/default/Print
xfconf-query -c xfce4-keyboard-shortcuts -p /commands/custom/Print -s "flameshot gui"
forget_answer
start_on XFCE
answer Return
stop
answer_kept 0
expect "flameshot gui" xfconf-query -c xfce4-keyboard-shortcuts -p /commands/custom/Print
echo "PASS"
