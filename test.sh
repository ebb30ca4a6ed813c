#!/usr/bin/env bash
# Sets up, builds and runs every test: the release build, then ASan+UBSan, the music
# output under TSan, and a short run of the module fuzzer.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh test
jobs=$(nproc)

echo "== release build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== ASan+UBSan build"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUB_SANITIZE=address -DZUB_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j"$jobs"

echo "== TSan build (music output)"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUB_SANITIZE=thread -DZUB_BENCHMARKS=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target test_music
ctest --test-dir build-tsan --output-on-failure -L music -j"$jobs"

if [ -f fuzz/fuzz_module.cpp ]; then
  echo "== module fuzzer, one minute"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUB_FUZZ=ON -DZUB_BENCHMARKS=OFF >/dev/null
  cmake --build build-fuzz -j"$jobs" --target fuzz_module
  mkdir -p build-fuzz/corpus
  build-fuzz/fuzz_module -max_total_time=60 -rss_limit_mb=2048 build-fuzz/corpus fuzz/corpus
fi
echo "== all tests passed"
