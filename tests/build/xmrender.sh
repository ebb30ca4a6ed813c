#!/usr/bin/env bash
# xmrender's outcomes on the command line: what it renders, and the one-line reason and exit
# code for every input it refuses, without reading more than a module can hold.
set -euo pipefail
xmrender=$1
source_dir=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# expect CODE MESSAGE-PATTERN ARGS...: an empty pattern means nothing on stderr
expect() {
  local code=$1 pattern=$2
  shift 2
  local got=0
  timeout 20 "$xmrender" "$@" >"$scratch/out" 2>"$scratch/err" || got=$?
  local said_right=0
  if [ -z "$pattern" ]; then
    [ ! -s "$scratch/err" ] && said_right=1
  else
    grep -Eq "$pattern" "$scratch/err" && [ "$(wc -l <"$scratch/err")" -eq 1 ] && said_right=1
  fi
  if [ "$got" -ne "$code" ] || [ "$said_right" -ne 1 ]; then
    echo "FAILED: xmrender $* gave exit $got (expected $code) and said:" >&2
    cat "$scratch/err" >&2
    failures=$((failures + 1))
  else
    echo "ok: xmrender $* -> $code $(cat "$scratch/err")"
  fi
}

printf 'just some text, long enough to be read\n' >"$scratch/text.xm"
printf 'Extended' >"$scratch/short.xm"
mkdir "$scratch/folder.xm"
# A file larger than any module, sparse so that it costs no disk: refused before it is read.
{ printf 'Extended Module: '; } >"$scratch/huge.xm"
truncate -s 300M "$scratch/huge.xm"
mkfifo "$scratch/pipe.xm"

expect 0 '' "$source_dir/assets/music/title.xm" -s 0.5 -o "$scratch/title.wav"
[ "$(stat -c %s "$scratch/title.wav")" -eq $((44 + 22050 * 4)) ] || { echo "FAILED: WAV size" >&2; failures=$((failures + 1)); }
expect 0 '' "$source_dir/assets/music/title.xm" -s 0.25 -o /dev/null
expect 1 'missing\.xm cannot be read: No such file or directory' "$scratch/missing.xm"
expect 1 'is not a regular file' /dev/zero
expect 1 'is not a regular file' "$scratch/folder.xm"
expect 1 'is not a regular file' "$scratch/pipe.xm"
expect 1 'is too large for a module \(314572800 bytes' "$scratch/huge.xm"
expect 1 'is not an Extended Module' "$scratch/text.xm"
expect 1 'is not an Extended Module' "$scratch/short.xm"
expect 1 'cannot write' "$source_dir/assets/music/title.xm" -s 0.1 -o "$scratch/no/such/dir.wav"
expect 2 '^usage: ' 
expect 2 '^usage: ' "$source_dir/assets/music/title.xm" -s
expect 2 '^usage: ' "$source_dir/assets/music/title.xm" -s -3
expect 2 '^usage: ' "$source_dir/assets/music/title.xm" --loud

[ "$failures" -eq 0 ]
