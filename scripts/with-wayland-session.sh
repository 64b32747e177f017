#!/usr/bin/env bash
# Runs a command inside a private, headless Wayland session: sway (headless
# backend, software rendering, XWayland), a private D-Bus session bus and the
# desktop portal with its wlr and gtk backends (and the PipeWire server the wlr one
# needs), all started here and stopped on exit. The command sees WAYLAND_DISPLAY,
# DISPLAY (XWayland) and the bus, with a temporary home, as a program on a Wayland
# desktop would.
#   KESTRUN_WAYLAND_SCREEN=WxH sets the output's size in pixels (default 1280x800),
#   KESTRUN_WAYLAND_SCALE its scale (default 1).
#   KESTRUN_WAYLAND_USER names the user the session runs as when started as root
#   (default kestrun-wl, created when missing): sway refuses to run as root.
# The wlr backend writes every screenshot to one fixed file (/tmp/out.png), so
# two of these sessions must not take screenshots at the same time.
set -uo pipefail
screen=${KESTRUN_WAYLAND_SCREEN:-1280x800}
scale=${KESTRUN_WAYLAND_SCALE:-1}
shot_file=/tmp/out.png

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  user=${KESTRUN_WAYLAND_USER:-kestrun-wl}
  if ! id "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" ||
      { echo "with-wayland-session: cannot create the user $user" >&2; exit 1; }
  fi
  as_user=(setpriv --reuid="$(id -u "$user")" --regid="$(id -g "$user")" --clear-groups --)
  # A screenshot file left by another user could not be replaced by this one.
  rm -f "$shot_file"
fi
if [ -e "$shot_file" ] && [ ! -O "$shot_file" ] && [ ${#as_user[@]} -eq 0 ]; then
  echo "with-wayland-session: $shot_file belongs to another user; the portal could not" \
    "write its screenshots there. Remove it first." >&2
  exit 1
fi

scratch=$(mktemp -d /tmp/kestrun-wayland.XXXXXX)
chmod 755 "$scratch"
runtime=$scratch/runtime
mkdir -p "$runtime" "$scratch/home/.config" "$scratch/home/.local/share"
chmod 700 "$runtime"
[ ${#as_user[@]} -eq 0 ] || chown -R "$user:" "$scratch"

# Every process of the session carries this mark (services the bus starts inherit
# it), so all of them are found and ended, whoever started them.
mark="KESTRUN_WAYLAND_SESSION=$scratch"
session_env=(env -i "PATH=$PATH" "$mark" "HOME=$scratch/home" "USER=${user:-$(id -un)}"
  "XDG_CONFIG_HOME=$scratch/home/.config" "XDG_DATA_HOME=$scratch/home/.local/share"
  "XDG_RUNTIME_DIR=$runtime" "XDG_SESSION_TYPE=wayland" "XDG_CURRENT_DESKTOP=sway"
  "DBUS_SESSION_BUS_ADDRESS=unix:path=$runtime/bus" "NO_AT_BRIDGE=1" "GTK_A11Y=none"
  "LANG=C.UTF-8")

pids=()
cleanup() {
  local i pid env
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for _ in $(seq 20); do
    local alive=0
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [ $alive -eq 0 ] && break
    sleep 0.1
  done
  # Whatever else belongs to the session: XWayland, the portals the bus started,
  # programs the command left behind.
  for env in /proc/[0-9]*/environ; do
    if { tr '\0' '\n' <"$env"; } 2>/dev/null | grep -qxF "$mark"; then
      pid=${env#/proc/}
      pid=${pid%/environ}
      [ "$pid" != $$ ] && kill -9 "$pid" 2>/dev/null
    fi
  done
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -f "$shot_file" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT INT TERM

fail_start() {
  echo "with-wayland-session: $1 did not start" >&2
  for log in "$scratch"/*.log; do
    [ -s "$log" ] && { echo "--- $log" >&2; tail -n 30 "$log" >&2; }
  done
  exit 1
}

# wait_for SECONDS CMD...: runs CMD until it succeeds, up to SECONDS.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
}

"${as_user[@]}" "${session_env[@]}" dbus-daemon --session --nofork --nopidfile \
  --address="unix:path=$runtime/bus" >"$scratch/dbus.log" 2>&1 &
pids+=($!)
wait_for 30 test -S "$runtime/bus" || fail_start "the D-Bus session bus"

width=${screen%x*}
height=${screen#*x}
cat >"$scratch/sway.config" <<CONFIG
xwayland enable
output HEADLESS-1 mode ${width}x${height} scale $scale position 0 0 bg #203040 solid_color
default_border none
default_floating_border none
focus_follows_mouse no
# Windows float, as on a stacking desktop: one that hides moves no other.
for_window [title=".*"] floating enable
exec sh -c 'echo "\$DISPLAY" > $scratch/xwayland-display.new && mv $scratch/xwayland-display.new $scratch/xwayland-display'
CONFIG
"${as_user[@]}" "${session_env[@]}" WLR_BACKENDS=headless WLR_RENDERER=pixman \
  WLR_LIBINPUT_NO_DEVICES=1 sway --config "$scratch/sway.config" >"$scratch/sway.log" 2>&1 &
pids+=($!)
wait_for 60 test -s "$scratch/xwayland-display" || fail_start "sway"
socket=$(cd "$runtime" && ls wayland-* 2>/dev/null | grep -v '\.lock$' | head -1)
[ -n "$socket" ] || fail_start "sway's Wayland socket"
xdisplay=$(cat "$scratch/xwayland-display")
[ -n "$xdisplay" ] || fail_start "XWayland"

wayland_env=("WAYLAND_DISPLAY=$socket" "DISPLAY=$xdisplay" "SWAYSOCK=$(ls "$runtime"/sway-ipc.*.sock 2>/dev/null | head -1)")
as_session() { "${as_user[@]}" "${session_env[@]}" "${wayland_env[@]}" "$@"; }

# The wlr backend refuses to start without a PipeWire server (for its screen
# casts), so it gets one, and is started here, before the portal needs it.
as_session pipewire >"$scratch/pipewire.log" 2>&1 &
pids+=($!)
wait_for 30 test -S "$runtime/pipewire-0" || fail_start "PipeWire"
as_session /usr/libexec/xdg-desktop-portal-wlr >"$scratch/portal-wlr.log" 2>&1 &
pids+=($!)
backend_up() {
  as_session dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.impl.portal.desktop.wlr |
    grep -q "boolean true"
}
wait_for 60 backend_up || fail_start "the portal's wlr backend"
# The portal itself and its other backends are started by the bus on first use,
# with the bus's environment: they must find the compositor. The portal keeps away
# from PipeWire (it wants it only for cameras): its connection there stalls for
# 25 s now and then.
as_session dbus-update-activation-environment WAYLAND_DISPLAY DISPLAY XDG_CURRENT_DESKTOP \
  XDG_SESSION_TYPE SWAYSOCK PIPEWIRE_REMOTE=none >>"$scratch/dbus.log" 2>&1 ||
  fail_start "the bus's environment update"
# Up when it answers for its Screenshot interface (it offers that only once a
# backend for it and one for the access dialog are found).
portal_up() {
  as_session dbus-send --session --print-reply \
    --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
    org.freedesktop.DBus.Properties.Get string:org.freedesktop.portal.Screenshot string:version
}
wait_for 60 portal_up || fail_start "the desktop portal"
# XWayland starts on its first client; have it up before the command runs.
wait_for 60 as_session xdpyinfo ||
  fail_start "XWayland"

# The command runs as the session's user, with what the calling tests pass on.
passed=()
for name in $(compgen -e); do
  case $name in KESTRUN_* | E2E_*) passed+=("$name=${!name}") ;; esac
done
as_session "${passed[@]}" "$@"
