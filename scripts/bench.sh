#!/usr/bin/env bash
# Builds the optimised programs and runs every benchmark. Each prints its own
# ratio against the baseline measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
for b in build/release/bench/*_bench; do
    echo "== $(basename "$b")"
    "$b" "$@"
done
