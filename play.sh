#!/usr/bin/env bash
# Sets up, builds and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZUB_BENCHMARKS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target zub
exec build/zub
