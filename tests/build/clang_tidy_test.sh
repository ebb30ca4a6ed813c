#!/usr/bin/env bash
# tools/clang_tidy.sh on a small tree of its own: a finding in a header two files include is one
# line and fails the run, files outside src/ and tools/ are not checked, a file that does not
# compile fails it too, and the clean tree passes. Of a mingw-w64 build only *_windows.cpp is
# checked, parsed for Windows.
set -euo pipefail
source_dir=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src" "$tree/tools" "$tree/tests" "$tree/build"
cp "$source_dir/tools/clang_tidy.sh" "$tree/tools/"
cp "$source_dir/.clang-tidy" "$tree/"
cat >"$tree/src/shared.h" <<'EOF'
#include <string>
inline std::size_t Length(std::string text) { return text.size(); }
EOF
printf '#include "shared.h"\nstd::size_t A() { return Length("a"); }\n' >"$tree/src/a.cpp"
printf '#include "shared.h"\nstd::size_t B() { return Length("b"); }\n' >"$tree/tools/b.cpp"
printf '#include <string>\nstd::size_t T(std::string text) { return text.size(); }\n' >"$tree/tests/t.cpp"
database() {
  local first=1
  echo "[" >"$tree/build/compile_commands.json"
  for file in "$@"; do
    [ $first -eq 1 ] || echo "," >>"$tree/build/compile_commands.json"
    first=0
    printf '{"directory": "%s", "file": "%s", "command": "%s -std=c++20 -Isrc -c %s"}\n' "$tree" "$file" "$compiler" "$file" \
      >>"$tree/build/compile_commands.json"
  done
  echo "]" >>"$tree/build/compile_commands.json"
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
run() {
  status=0
  output=$("$tree/tools/clang_tidy.sh" "$tree/build" 2>/dev/null) || status=$?
}

compiler=c++
database src/a.cpp tools/b.cpp tests/t.cpp
run
[ "$status" -eq 1 ] || fail "a finding exits $status, not 1"
[ "$(wc -l <<<"$output")" -eq 1 ] || fail "the header's finding is not one line: $output"
grep -Eq '^src/shared\.h:2:[0-9]+: error: .*\[performance-unnecessary-value-param\]$' <<<"$output" ||
  fail "the finding is not shown as path:line:column: message [check]: $output"

cat >"$tree/src/files_windows.cpp" <<'EOF'
#include <windows.h>

#include <algorithm>
#include <string>
std::size_t W(std::string text) { return text.size() + GetCurrentProcessId(); }
EOF
compiler=$(command -v x86_64-w64-mingw32-g++-posix)
database src/a.cpp src/files_windows.cpp
run
compiler=c++
[ "$status" -eq 1 ] || fail "a finding in a Windows file exits $status, not 1"
grep -Eq '^src/files_windows\.cpp:5:[0-9]+: error: .*\[performance-unnecessary-value-param\]$' <<<"$output" &&
  [ "$(wc -l <<<"$output")" -eq 1 ] || fail "of a Windows build not just its Windows file is reported: $output"

printf 'std::size_t Broken() { return undeclared; }\n' >"$tree/src/broken.cpp"
database src/broken.cpp
run
[ "$status" -eq 1 ] || fail "a file that does not compile exits $status, not 1"
grep -q '^src/broken\.cpp:1:.*\[clang-diagnostic-error\]$' <<<"$output" || fail "the compile error is not shown: $output"

printf '#include <string>\ninline std::size_t Length(const std::string& text) { return text.size(); }\n' \
  >"$tree/src/shared.h"
database src/a.cpp tools/b.cpp tests/t.cpp
run
[ "$status" -eq 0 ] || fail "the clean tree (tests/t.cpp keeps its finding) exits $status: $output"
[ "$output" = "ok: clang-tidy finds nothing in 2 files of src/ and tools/" ] || fail "the clean run says: $output"

database tests/t.cpp
run
[ "$status" -eq 2 ] || fail "a build of nothing in src/ or tools/ exits $status, not 2"
echo "ok: clang_tidy.sh reports each finding once, checks only src/ and tools/ and passes a clean tree"
