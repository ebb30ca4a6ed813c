#!/usr/bin/env bash
# Runs clang-tidy (Debian's 14) with the committed .clang-tidy over every C++ source of src/ and
# tools/ that BUILD_DIR compiles, one process a core, and prints each finding once on one line:
# path:line:column: message [check]. Exits 1 on any finding or a file clang-tidy cannot parse.
# Given the Windows build (mingw-w64), it checks only the *_windows.cpp files: the rest is the
# same code the native build's run checks.
# Usage: tools/clang_tidy.sh BUILD_DIR   (BUILD_DIR configured, for its compile_commands.json)
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: tools/clang_tidy.sh BUILD_DIR" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
database=$build/compile_commands.json
if [ ! -f "$database" ]; then
  echo "clang_tidy.sh: $database is missing: configure the build with CMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2
  exit 2
fi
# The first line is the compiler of our files, the rest are the files.
mapfile -t files < <(python3 - "$database" "$root" <<'EOF'
import json, os, shlex, sys
database, root = sys.argv[1], sys.argv[2]
ours = tuple(os.path.join(root, folder) + os.sep for folder in ("src", "tools"))
compiler, files = "", set()
for entry in json.load(open(database)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(ours):
        compiler = entry["arguments"][0] if "arguments" in entry else shlex.split(entry["command"])[0]
        files.add(path)
if "mingw32" in compiler:
    files = {path for path in files if path.endswith("_windows.cpp")}
print("\n".join([compiler] + sorted(files)))
EOF
)
compiler=${files[0]}
files=("${files[@]:1}")
if [ ${#files[@]} -eq 0 ]; then
  echo "clang_tidy.sh: $database compiles nothing of src/ or tools/ to check" >&2
  exit 2
fi
# clang parses a mingw-w64 build for its target, with g++'s C++ library and its own intrinsics.
options=()
if [[ "$compiler" == *mingw32* ]]; then
  options=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++)
  while read -r folder; do
    options+=("--extra-arg=-isystem$folder")
  done < <("$compiler" -std=c++20 -E -x c++ -v - </dev/null 2>&1 | grep -E '^ .*/include/c\+\+' | sed 's/^ //')
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" clang-tidy-14 -p "$build" --quiet "${options[@]}" \
  >"$log" 2>&1 || status=$?
# A header's finding comes once from every file that includes it.
findings=$(grep -E '^[^ ].*:[0-9]+:[0-9]+: (warning|error): ' "$log" | sed -e "s|^$root/||" -e 's/,-warnings-as-errors\]$/]/' |
  sort -u || true)
if [ -n "$findings" ]; then
  echo "$findings"
  echo "clang-tidy: $(wc -l <<<"$findings") findings in ${#files[@]} files" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  tail -n 20 "$log" >&2
  echo "clang-tidy failed without a finding (exit $status)" >&2
  exit 1
fi
echo "ok: clang-tidy finds nothing in ${#files[@]} files of src/ and tools/"
