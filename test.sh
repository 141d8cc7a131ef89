#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
export QT_QPA_PLATFORM=offscreen QT_QPA_OFFSCREEN_NO_GLX=1 LANG=C.UTF-8
export XDG_RUNTIME_DIR="$(mktemp -d)"
cd build
ctest --output-on-failure -j"$(nproc)"
