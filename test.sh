#!/usr/bin/env bash
# Sets up, builds and runs every test: the game built as a player builds it (with the test
# packages hidden), the Debian package checked, the release build with its build checks and
# plain programs and a brief run of every benchmark, clang-tidy over the sources, every unit
# test and the game on an X server under ASan+UBSan, TSan where threads meet (in a build without
# the reference players), the browser build in Node and Chromium, and a short run of the module
# fuzzer. Every build folder is configured with every option it relies on.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh test
jobs=$(nproc)
# Each stage's heading says how long the run has taken so far.
stage() { echo "== $* (${SECONDS} s in)"; }

stage "the play build, with the test packages hidden from CMake"
tools/build_game.sh -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DZUB_REFERENCE_PLAYERS=OFF
if ldd build/zub build/xmrender | grep -Ei 'gtest|gmock|benchmark|xmp|openmpt'; then
  echo "the play build links a test-only library" >&2
  exit 1
fi

stage "the Debian package: its files, its dependencies, lintian"
package=$(tools/build_deb.sh | tail -n1)
bash tests/build/package.sh "$package"

# Every test runs once, in the build where it says the most. The unit tests and the real game on
# an X server run under ASan+UBSan, which is optimised too (-O2); the release build runs the
# build checks and the program tests whose point is the plain game: the game on a loaded machine
# (the sanitizer's slowness would only blur it), the command line's whole games and the quit
# signals right after the start. The no-display answers and xmrender's refusals are cheap and run
# in both.
on_x_server='^Zub\.(OnARealDisplayEveryWayTheWindowGoesEndsCleanlyAndKeepsATypedName|UnderAnXServerCrispAltEnterAndHeldWithoutFocus|UnderAnXServerAPadPlaysAndPulledOutHoldsTheGame)$'
release_only='^Zub\.(AClickMadeWhileTheGameCannotKeepUpIsTaken|CommandLinesAnswerAndTheTableGoesWhereItBelongs|AQuitSignalRightAfterTheStartEndsTheGameAsAQuitDoes)$'

stage "release build: tests and benchmarks built; the build checks and the plain programs run"
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=Release -DZUB_TESTS=ON -DZUB_BENCHMARKS=ON -DZUB_FUZZ=OFF \
  -DZUB_SANITIZE= -DZUB_REFERENCE_PLAYERS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build build-tests -j"$jobs"
ctest --test-dir build-tests --output-on-failure -L 'build|program' -E "$on_x_server" -j"$jobs"

stage "release build: every benchmark program once, briefly, so a broken one fails (no timing is judged)"
bench/run_briefly.sh build-tests

stage "clang-tidy over src/ and tools/, with the release build's compile commands"
tools/clang_tidy.sh build-tests

stage "ASan+UBSan build: the unit tests and the real game on an X server"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUB_TESTS=ON -DZUB_BENCHMARKS=OFF -DZUB_FUZZ=OFF \
  -DZUB_SANITIZE=address -DZUB_REFERENCE_PLAYERS=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp print_suppressions=0" \
  ctest --test-dir build-asan --output-on-failure -LE build -E "$release_only" -j"$jobs"

# The TSan build is also the one without the reference players: the tests must build without
# them (the screens' tests too, though TSan runs none of them), and the oracle tests run under
# ASan+UBSan above.
stage "TSan build: the music output, the platform's sound path and the whole game"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUB_TESTS=ON -DZUB_BENCHMARKS=OFF -DZUB_FUZZ=OFF \
  -DZUB_SANITIZE=thread -DZUB_REFERENCE_PLAYERS=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target test_music test_platform test_shell test_screens
TSAN_OPTIONS="halt_on_error=1" \
  ctest --test-dir build-tsan --output-on-failure -j"$jobs" -L 'music|platform'
TSAN_OPTIONS="halt_on_error=1" \
  ctest --test-dir build-tsan --output-on-failure -j"$jobs" -R 'GamePlaythrough\.|GameMusic\.'

stage "the browser build: the music core's tests for wasm32 in Node, the page and whole games in Chromium"
site=$(tools/build_web.sh zub zub_test_site test_music_wasm | tail -n1)
node --no-experimental-fetch build-web/test_music_wasm.js
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
# The page as a player gets it, the test site's whole games and storage, and the scripted games
# held to the release build's test_shell.
ZUB_SITE="$site" ZUB_TEST_SITE="$PWD/build-web/test-site" ZUB_LINUX_BUILD="$PWD/build-tests" \
  node --test tests/web/*_test.mjs

stage "Windows: the zip cross-built, its unit tests, xmrender and a whole game under Wine"
tools/build_windows.sh --tests -DZUB_LINUX_BUILD="$PWD/build-tests" >/dev/null
tools/clang_tidy.sh build-windows  # the Windows files, which the release build does not compile
# The Wine prefix is made once before the tests start, not by the first of many at once; each
# test is a Windows process under Wine, so half the cores run them.
bash tests/build/wine_run.sh build-windows/wine-prefix build-windows/xmrender.exe --version >/dev/null
status=0
ctest --test-dir build-windows --output-on-failure -j"$(((jobs + 1) / 2))" || status=$?
WINEPREFIX="$PWD/build-windows/wine-prefix" wineserver -k 2>/dev/null || true
[ "$status" -eq 0 ]

stage "module fuzzer, one minute"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZUB_TESTS=OFF -DZUB_BENCHMARKS=OFF \
  -DZUB_FUZZ=ON -DZUB_SANITIZE= >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_module
mkdir -p build-fuzz/corpus build-fuzz/artifacts
build-fuzz/fuzz_module -max_total_time=60 -rss_limit_mb=2048 -artifact_prefix=build-fuzz/artifacts/ \
  build-fuzz/corpus fuzz/corpus
stage "all tests passed"
