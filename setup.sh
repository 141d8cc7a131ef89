#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing) and builds into build/.
set -euo pipefail
cd "$(dirname "$0")"
PACKAGES="cmake g++ make pkg-config qt6-base-dev qt6-multimedia-dev libqt6opengl6-dev libgtest-dev libgmock-dev libbenchmark-dev libdw-dev fonts-liberation fonts-dejavu-core locales xvfb xauth xdotool poppler-utils"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$(nproc)"
