#!/usr/bin/env bash
# xmrender.exe under Wine renders what the Linux build renders, byte for byte (the eight tunes
# and the fuzz corpus's seeds, to standard output and into a WAV file), refuses what the Linux
# build refuses, and never writes over its input however the output names it.
# Usage: windows_xmrender.sh XMRENDER.EXE LINUX_XMRENDER SOURCE_DIR
# Runs Wine through tests/build/wine_run.sh, in the prefix ZUB_WINE_PREFIX.
set -euo pipefail
exe=$1
linux=$2
source_dir=$3
prefix=${ZUB_WINE_PREFIX:?the Wine prefix to run in}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
[ -x "$linux" ] || { echo "no Linux xmrender at $linux to compare with" >&2; exit 1; }
wine_xmrender() { timeout 120 bash "$source_dir/tests/build/wine_run.sh" "$prefix" "$exe" "$@"; }

# The same bytes as the Linux build: every tune for two minutes, the corpus's seeds for ten
# seconds, on standard output (which must be binary: a text-mode stream would turn every
# 0x0A byte into 0x0D 0x0A).
modules=("$source_dir"/assets/music/*.xm)
[ "${#modules[@]}" -eq 8 ] || fail "expected the eight tunes, found ${#modules[@]}"
for module in "${modules[@]}" "$source_dir"/fuzz/corpus/effect_{0..35}.xm; do
  seconds=10
  case "$module" in */assets/music/*) seconds=120 ;; esac
  "$linux" "$module" -s "$seconds" -o "$scratch/linux.raw"
  if ! wine_xmrender "$module" -s "$seconds" -o - >"$scratch/wine.raw" 2>"$scratch/err"; then
    fail "xmrender.exe $module: $(cat "$scratch/err")"
  elif ! cmp -s "$scratch/linux.raw" "$scratch/wine.raw"; then
    fail "xmrender.exe rendered $module differently ($(stat -c %s "$scratch/wine.raw") bytes against $(stat -c %s "$scratch/linux.raw"))"
  fi
done
[ "$failures" -eq 0 ] && echo "ok: ${#modules[@]} tunes and 36 seeds rendered byte for byte as on Linux"

# Into a WAV file too, the header included.
title=$source_dir/assets/music/title.xm
"$linux" "$title" -s 3 -o "$scratch/linux.wav"
wine_xmrender "$title" -s 3 -o "$scratch/wine.wav" 2>"$scratch/err" || fail "a WAV file: $(cat "$scratch/err")"
cmp -s "$scratch/linux.wav" "$scratch/wine.wav" && echo "ok: the WAV file is the Linux build's" ||
  fail "the WAV file differs from the Linux build's"

# expect CODE PATTERN ARGS...: the exit code, and one line on stderr matching PATTERN.
expect() {
  local code=$1 pattern=$2
  shift 2
  local got=0
  wine_xmrender "$@" >"$scratch/out" 2>"$scratch/err" || got=$?
  tr -d '\r' <"$scratch/err" >"$scratch/err.lf"
  if [ "$got" -ne "$code" ] || ! grep -Eq "$pattern" "$scratch/err.lf" || [ "$(wc -l <"$scratch/err.lf")" -ne 1 ]; then
    fail "xmrender.exe $* gave exit $got (expected $code) and said: $(cat "$scratch/err.lf")"
  else
    echo "ok: xmrender.exe $* -> $code $(cat "$scratch/err.lf")"
  fi
}
printf 'just some text, long enough to be read\n' >"$scratch/text.xm"
mkdir "$scratch/folder.xm"
expect 1 'text\.xm is not an Extended Module$' "$scratch/text.xm"
expect 1 'folder\.xm is not a regular file$' "$scratch/folder.xm"
expect 1 'missing\.xm cannot be read: ' "$scratch/missing.xm"
expect 2 '^usage: ' "$title" --loud

# The output is never the input: the same name, another spelling of it (Windows names are
# not case-sensitive), a hard link and a symbolic link to it are all the same file by volume
# and file index. The module stays whole.
mkdir "$scratch/in"
cp "$title" "$scratch/in/song.xm"
ln "$scratch/in/song.xm" "$scratch/hardlink.xm"
ln -s in/song.xm "$scratch/symlink.xm"
for output in "$scratch/in/song.xm" "$scratch/in/SONG.XM" "$scratch/in/../in/song.xm" "$scratch/hardlink.xm" \
  "$scratch/symlink.xm"; do
  expect 2 'is the input file itself; it is left as it is$' "$scratch/in/song.xm" -s 0.1 -o "$output"
done
cmp -s "$scratch/in/song.xm" "$title" && echo "ok: the input is unchanged" || fail "the input was changed"
# Another file by that name is emptied and written, not appended to.
head -c 100000 /dev/urandom >"$scratch/old.wav"
expect_ok() { wine_xmrender "$@" 2>"$scratch/err" || fail "xmrender.exe $*: $(cat "$scratch/err")"; }
expect_ok "$title" -s 0.5 -o "$scratch/old.wav"
[ "$(stat -c %s "$scratch/old.wav")" -eq $((44 + 22050 * 4)) ] && echo "ok: an old file is replaced" ||
  fail "an old file of 100000 bytes became $(stat -c %s "$scratch/old.wav") bytes"

[ "$failures" -eq 0 ]
