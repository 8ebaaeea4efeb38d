#!/usr/bin/env bash
# Installs what is missing, builds everything with the tests and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake --preset debug
cmake --build --preset debug
export QT_QPA_PLATFORM=offscreen
ctest --preset debug --output-on-failure -j "$(nproc)"
