#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test, when any is missing
# (through sudo when not root). Nothing happens when all are there.
set -euo pipefail
packages=(
  # build
  build-essential cmake ninja-build pkg-config ccache git librsvg2-bin clang-format
  libwxgtk3.2-dev libgtk-3-dev libx11-dev libxext-dev libxfixes-dev libxtst-dev libxdamage-dev
  libx11-xcb-dev libxcb-shape0-dev
  libcurl4-openssl-dev nettle-dev libdeflate-dev zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev
  # translations: extraction from the code (xgettext) and the layouts (wxrc), the
  # catalogues compiled (msgfmt); the toolkit's own catalogues; the test script's locales
  gettext wx-common wx3.2-i18n locales
  # run: the crash report is uploaded with curl
  curl
  # test: private display, window manager, tray host, input and clipboard tools,
  # windows to capture, a local web server for the upload tests
  xvfb xauth openbox trayer xdotool xclip x11-apps x11-utils xterm zenity python3 imagemagick
  # test: the sanitized build and the fuzz targets (clang with its sanitizer and
  # libFuzzer runtimes; the symbolizer names the lines of a report)
  clang libclang-rt-14-dev llvm-14
  # package: dependencies from the shared libraries; checks of the menu entry and
  # metainfo; a clipboard manager for the hand-over at exit
  dpkg-dev desktop-file-utils appstream xfce4-clipman
  # package: the manual page made from --help, and its checks
  help2man lintian man-db
  # bench: the peers compared with, and the fonts of the desktop picture they capture
  scrot maim fonts-dejavu-core libcairo2-dev
  # test: a real notification daemon on a private bus for the notice after a capture
  dunst
  # test: desks of several monitors (Xorg with the dummy driver, set up through
  # RandR) and a compositing window manager (xfwm4, its settings on a private bus)
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils xfwm4 xfconf dbus-daemon
  # test: a headless Wayland session with XWayland, its own bus, the desktop portal
  # (wlr answers screenshots, gtk the access dialog), PipeWire for the wlr backend,
  # grim for reference grabs
  sway swaybg xwayland dbus-daemon dbus-bin pipewire-bin xdg-desktop-portal
  xdg-desktop-portal-wlr xdg-desktop-portal-gtk grim
  # test: the desktops' own keyboard-shortcut stores on a private bus: dconf behind
  # GSettings with the shortcut schemas of GNOME (and Budgie), Cinnamon and MATE, and
  # xfconf (above) for Xfce
  dconf-service dconf-gsettings-backend dconf-cli gnome-settings-daemon-common
  gnome-shell-common cinnamon-desktop-data mate-control-center-common
  # test: a StatusNotifier panel (lxqt-panel, its watcher and host) on a private
  # bus, and gdbus to read what it reads
  lxqt-panel libglib2.0-bin
  # test: real programs to capture while they scroll: browsers, a pager in the
  # terminal, a two-pane window of another toolkit, a GTK 4 text view, an editor with
  # line numbers, a word processor
  chromium firefox-esr less tk python3-gi gir1.2-gtk-4.0 gedit libreoffice-writer
  # test: the program read as a screen reader reads it: the accessibility bus and
  # its Python client
  at-spi2-core python3-pyatspi
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || {
    echo "install-deps: these packages are missing and sudo is not available;" \
      "install them as root: apt-get install ${missing[*]}" >&2
    exit 1
  }
  sudo="sudo"
fi
$sudo apt-get update
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
