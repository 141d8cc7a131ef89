#!/usr/bin/env bash
# Installs what is missing, builds and starts ORVstudio.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
exec ./build/ORVstudio
