#!/usr/bin/env bash
# Runs a command on a private desk shaped like a user's: several monitors (Xorg
# with the dummy video driver, the only virtual server the toolkit sees several
# monitors on), a chosen window manager, with or without a tray host, at a chosen
# toolkit scale. Everything is started here and stopped on exit.
#   with-desk.sh [--monitors LIST] [--wm openbox|xfwm4] [--no-tray] [--scale N] -- COMMAND...
# LIST is comma-separated WxH+X+Y monitors, the primary one marked with a
# trailing "*" (default: one 1600x1200 monitor). xfwm4 runs with its compositor on.
# The command sees DESK_MONITORS (the list as given) and GDK_SCALE.
set -uo pipefail
. "$(dirname "$0")/desk-common.sh"
monitors="1600x1200+0+0*"
wm=openbox
tray=1
scale=1
while [ $# -gt 0 ]; do
  case $1 in
    --monitors) monitors=$2; shift 2 ;;
    --wm) wm=$2; shift 2 ;;
    --no-tray) tray=0; shift ;;
    --scale) scale=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "with-desk: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "with-desk: no command" >&2; exit 2; }
case $wm in openbox | xfwm4) ;; *) echo "with-desk: unknown window manager $wm" >&2; exit 2 ;; esac

# The monitors: sizes, places, the primary one, and the box around them all.
names=() geometries=() primary=0 width=0 height=0
IFS=, read -ra specs <<<"$monitors"
for spec in "${specs[@]}"; do
  [[ $spec =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)(\*?)$ ]] ||
    { echo "with-desk: bad monitor $spec (WxH+X+Y, * for the primary)" >&2; exit 2; }
  w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  [ -n "${BASH_REMATCH[5]}" ] && primary=${#names[@]}
  names+=("DUMMY${#names[@]}")
  geometries+=("$w $h $x $y")
  [ $((x + w)) -gt "$width" ] && width=$((x + w))
  [ $((y + h)) -gt "$height" ] && height=$((y + h))
done

free_display_number 400
scratch=$(mktemp -d /tmp/kestrun-desk.XXXXXX)
pids=()
trap stop_desk EXIT INT TERM
fail() {
  echo "with-desk: $1" >&2
  [ -n "${2:-}" ] && tail -n 30 "$2" >&2
  exit 1
}

# No input devices: the tests drive the pointer and keys through XTEST, and the
# server must not take the machine's own keyboard or console.
cat >"$scratch/xorg.conf" <<CONF
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
  Option "AllowEmptyInput" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam $(((width * height * 4 / 1024 + 4096) * 2))
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual $width $height
  EndSubSection
EndSection
CONF
# The server binary itself, not the wrapper that allows only console users.
xorg=/usr/lib/xorg/Xorg
[ -x "$xorg" ] || xorg=Xorg
"$xorg" ":$n" -config "$scratch/xorg.conf" -configdir "$scratch" -logfile "$scratch/xorg.log" \
  -noreset -nolisten tcp -novtswitch -sharevts -ac +extension MIT-SHM +extension XFIXES \
  +extension DAMAGE +extension XTEST +extension Composite >"$scratch/xorg.out" 2>&1 &
pids+=($!)
export DISPLAY=":$n"
for _ in $(seq 600); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
xdpyinfo >/dev/null 2>&1 || fail "Xorg did not start" "$scratch/xorg.log"

# The monitors, through RandR: each output gets a mode of its size, made when the
# driver lacks one, and its place.
args=()
for i in "${!names[@]}"; do
  read -r w h x y <<<"${geometries[i]}"
  mode="${w}x${h}"
  if ! xrandr --query | awk -v o="${names[i]}" '$1 == o { on = 1; next } /^[^ ]/ { on = 0 } on { print $1 }' |
    grep -qx "$mode"; then
    xrandr --query | grep -q "^   $mode " ||
      xrandr --newmode "$mode" $((w * h * 60 / 1000000 + 1)) "$w" $((w + 8)) $((w + 16)) $((w + 24)) \
        "$h" $((h + 1)) $((h + 2)) $((h + 3)) ||
      fail "no mode $mode"
    xrandr --addmode "${names[i]}" "$mode" || fail "no mode $mode on ${names[i]}"
  fi
  args+=(--output "${names[i]}" --mode "$mode" --pos "${x}x${y}")
  [ "$i" -eq "$primary" ] && args+=(--primary)
done
xrandr --fb "${width}x${height}" "${args[@]}" || fail "RandR refused $monitors"
[ "$(xrandr --listmonitors | head -1)" = "Monitors: ${#names[@]}" ] ||
  fail "the server shows $(xrandr --listmonitors | head -1), not ${#names[@]} monitors"

private_session
export DESK_MONITORS=$monitors GDK_SCALE=$scale

if [ "$wm" = openbox ]; then
  start_openbox "$scratch/wm.log"
else
  # xfwm4 reads its settings through xfconfd, which a private session bus starts.
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$scratch/bus" \
    >"$scratch/bus.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do [ -s "$scratch/bus" ] && break; sleep 0.05; done
  [ -s "$scratch/bus" ] || fail "the session bus did not start" "$scratch/bus.log"
  DBUS_SESSION_BUS_ADDRESS=$(head -1 "$scratch/bus")
  export DBUS_SESSION_BUS_ADDRESS
  # vblank off keeps the compositor on plain XRender, which the dummy driver has.
  GDK_SCALE=1 xfwm4 --compositor=on --vblank=off --sm-client-disable >"$scratch/wm.log" 2>&1 &
  pids+=($!)
fi
wm_ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #' || return 1
  # A compositing manager announces itself by owning the screen's _NET_WM_CM_S0.
  [ "$wm" = openbox ] || python3 -c "$compositor_check"
}
compositor_check='
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
display = x.XOpenDisplay(None)
sys.exit(0 if display and x.XGetSelectionOwner(display, x.XInternAtom(display, b"_NET_WM_CM_S0", 0)) else 1)'

for _ in $(seq 600); do wm_ready && break; sleep 0.05; done
wm_ready || fail "$wm did not start" "$scratch/wm.log"

if [ "$tray" -eq 1 ]; then start_tray || exit 1; fi

"$@"
