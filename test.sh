#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests under AddressSanitizer and UBSan
# and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --preset asan
cmake --build --preset asan
export QT_QPA_PLATFORM=offscreen
ctest --preset asan --output-on-failure -j "$(nproc)"
