#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test, when any is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config ccache librsvg2-bin
  libwxgtk3.2-dev libgtk-3-dev libx11-dev libxext-dev libxfixes-dev libxtst-dev libxdamage-dev
  libcurl4-openssl-dev nettle-dev libgtest-dev libgmock-dev libbenchmark-dev clang-format
  xvfb xauth openbox trayer xdotool xclip x11-apps x11-utils xterm zenity python3 curl
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
