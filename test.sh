#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
export QT_QPA_PLATFORM=offscreen QT_QPA_OFFSCREEN_NO_GLX=1 LANG=C.UTF-8
export XDG_RUNTIME_DIR="$(mktemp -d)"
cd build
# Half the cores: several tests time pauses on the simulated wire, which a fully loaded
# machine would stretch.
jobs=$(( $(nproc) / 2 )); [ "$jobs" -ge 2 ] || jobs=2
ctest --output-on-failure -j"$jobs"
