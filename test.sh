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

# The tests of the file readers and codecs and of the pixel and vector drawings once more under
# AddressSanitizer and UBSan, in a build of their own. Leaks are not checked: Qt keeps its
# allocations at exit, and LeakSanitizer does not run under ptrace.
cd ..
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_SANITIZE=ON > /dev/null
cmake --build build-san -j"$(nproc)" --target reader_tests
cd build-san
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs"
