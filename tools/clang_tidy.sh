#!/usr/bin/env bash
# Runs clang-tidy (Debian's 14) with the committed .clang-tidy over every C++ source of src/ and
# tools/ that BUILD_DIR compiles, one process a core, and prints each finding once on one line:
# path:line:column: message [check]. Exits 1 on any finding or a file clang-tidy cannot parse.
# Usage: tools/clang_tidy.sh BUILD_DIR   (BUILD_DIR configured and built, for its
# compile_commands.json and the headers the build generates)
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
mapfile -t files < <(python3 - "$database" "$root" <<'EOF'
import json, os, sys
database, root = sys.argv[1], sys.argv[2]
ours = tuple(os.path.join(root, folder) + os.sep for folder in ("src", "tools"))
files = set()
for entry in json.load(open(database)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(ours):
        files.add(path)
print("\n".join(sorted(files)))
EOF
)
if [ ${#files[@]} -eq 0 ] || [ -z "${files[0]}" ]; then
  echo "clang_tidy.sh: $database compiles nothing of src/ or tools/" >&2
  exit 2
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$(nproc)" clang-tidy-14 -p "$build" --quiet >"$log" 2>&1 || status=$?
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
