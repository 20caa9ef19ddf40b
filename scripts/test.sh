#!/usr/bin/env bash
# Sets everything up and runs every test (sanitizer build, offscreen windows).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset test
cmake --build --preset test
ctest --preset test -j "$(nproc)"
