#!/usr/bin/env bash
# Every C++ file follows the committed .clang-format (Debian's clang-format 14).
set -euo pipefail
source_dir=$1
cd "$source_dir"
mapfile -t files < <(find src tests bench fuzz tools -name '*.cpp' -o -name '*.h' | sort)
if ! clang-format --dry-run --Werror "${files[@]}" 2>"${TMPDIR:-/tmp}/zub-format.$$"; then
  grep -o '^[^:]*:[0-9]*' "${TMPDIR:-/tmp}/zub-format.$$" | sort -u | head -40 >&2
  rm -f "${TMPDIR:-/tmp}/zub-format.$$"
  echo "these files do not follow .clang-format: run clang-format -i on them" >&2
  exit 1
fi
rm -f "${TMPDIR:-/tmp}/zub-format.$$"
echo "ok: ${#files[@]} files follow .clang-format"
