#!/usr/bin/env bash
# Configures build/ and builds the targets named on the command line (every
# target when none is named): run.sh builds the program, test.sh the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build --parallel "${targets[@]}"
