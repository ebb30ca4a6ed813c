#!/usr/bin/env bash
# Configures and builds the game and xmrender in build/, the way a player gets them: no
# tests, benchmarks or fuzzing. Extra arguments go to the configure step (./test.sh passes
# flags that hide the test packages, to prove the game builds without them).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZUB_TESTS=OFF -DZUB_BENCHMARKS=OFF -DZUB_FUZZ=OFF \
  -DZUB_SANITIZE= "$@" >/dev/null
cmake --build build -j"$(nproc)" --target zub xmrender
