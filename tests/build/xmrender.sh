#!/usr/bin/env bash
# xmrender's outcomes on the command line: what it renders, and the one-line reason and exit
# code for every input it refuses, without reading more than a module can hold; the memory it
# takes for the largest inputs (measured, not timed); and that it never writes over its input.
set -euo pipefail
xmrender=$(realpath "$1")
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

# A module of the largest size read (256 MiB): 256 patterns of 256 rows of 32 channels with no
# data (all room taken in memory), and one instrument of sixteen 16-bit samples that declare
# 16 Mi values each, of which the player keeps the first four (64 Mi values, 128 MiB decoded).
# The sample data is a hole of zero bytes, so the file costs no disk.
python3 - "$scratch/crafted.xm" <<'PYTHON'
import struct, sys
header = b"Extended Module: " + b"crafted".ljust(20, b"\0") + b"\x1a" + b"xmrender test".ljust(20, b"\0") + struct.pack("<H", 0x104)
header += struct.pack("<IHHHHHHHH", 276, 1, 0, 32, 256, 1, 1, 6, 125) + bytes(256)
patterns = struct.pack("<IBHH", 9, 0, 256, 0) * 256
instrument = struct.pack("<I", 263) + b"big".ljust(22, b"\0") + b"\0" + struct.pack("<HI", 16, 40)
instrument = instrument.ljust(263, b"\0")
samples = b"".join(struct.pack("<IIIBbBBbB", 32 << 20, 0, 0, 64, 0, 0x10, 128, 0, 0) + bytes(22) for _ in range(16))
with open(sys.argv[1], "wb") as out:
    out.write(header + patterns + instrument + samples)
    out.truncate(256 << 20)
PYTHON
# The same size without a signature, and with a signature but a header no module has (64
# channels): both turned away on their first bytes.
truncate -s 256M "$scratch/sparse.xm"
{ head -c 60 "$scratch/crafted.xm"; printf '\x14\x01\x00\x00\x01\x00\x00\x00\x40\x00'; } >"$scratch/badheader.xm"
truncate -s 256M "$scratch/badheader.xm"

# peak_kib ARGS...: runs xmrender and prints its peak resident memory in KiB.
peak_kib() {
  python3 -c 'import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "$xmrender" "$@"
}
# within LABEL KIB LIMIT_KIB. A sanitizer build's memory is the sanitizer's (shadow memory, a
# quarantine of freed blocks): its peak says nothing of the program's, and is not checked.
sanitized=0
case "$(ldd "$xmrender")" in *libasan* | *libtsan*) sanitized=1 ;; esac
within() {
  if [ "$sanitized" -eq 1 ]; then
    echo "skipped: $1 took $2 KiB at its peak in a sanitizer build (not checked)"
  elif [ "$2" -gt "$3" ]; then
    echo "FAILED: $1 took $2 KiB at its peak, more than $3 KiB" >&2
    failures=$((failures + 1))
  else
    echo "ok: $1 took $2 KiB at its peak (at most $3 KiB)"
  fi
}

expect 1 'sparse\.xm is not an Extended Module' "$scratch/sparse.xm"
expect 1 'badheader\.xm is not an Extended Module' "$scratch/badheader.xm"
within "a 256 MiB file that is no module" "$(peak_kib "$scratch/sparse.xm")" $((50 * 1000))
within "a 256 MiB file with a wrong header" "$(peak_kib "$scratch/badheader.xm")" $((50 * 1000))
# The module's own bytes, its decoded samples (128 MiB) and its patterns (10 MiB of cells), with
# 16 MiB to spare for the program itself.
expect 0 '' "$scratch/crafted.xm" -s 0.1 -o /dev/null
within "a 256 MiB module" "$(peak_kib "$scratch/crafted.xm" -s 0.1 -o /dev/null)" $(((256 + 128 + 10 + 16) * 1024))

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
expect 2 '^usage: ' "$source_dir/assets/music/title.xm" --loud
# A rejected -s names the value and the limits.
expect 2 '^xmrender: -s takes a number of seconds from 0 to 20000, not "-3"$' "$source_dir/assets/music/title.xm" -s -3
expect 2 '^xmrender: -s takes a number of seconds from 0 to 20000, not "20001"$' "$source_dir/assets/music/title.xm" -s 20001
expect 2 '^xmrender: -s takes a number of seconds from 0 to 20000, not "ten"$' "$source_dir/assets/music/title.xm" -s ten
# Spaces before or after the number are refused alike.
expect 2 '^xmrender: -s takes a number of seconds from 0 to 20000, not " 5"$' "$source_dir/assets/music/title.xm" -s ' 5'
expect 2 '^xmrender: -s takes a number of seconds from 0 to 20000, not "5 "$' "$source_dir/assets/music/title.xm" -s '5 '
expect 2 '^xmrender: -s takes a number of seconds from 0 to 20000, not "	5"$' "$source_dir/assets/music/title.xm" -s "$(printf '\t5')"
# "--" ends the options: a module whose name starts with a dash is rendered, and a second name
# after it is bad usage like any other.
cp "$source_dir/assets/music/title.xm" "$scratch/-dash.xm"
cd "$scratch"
expect 0 '' -s 0.1 -o /dev/null -- -dash.xm
expect 2 '^usage: ' -- -dash.xm -s
cd "$OLDPWD"

# An output name ending in .wav in any case gets a WAV file.
expect 0 '' "$source_dir/assets/music/title.xm" -s 0.1 -o "$scratch/upper.WAV"
[ "$(head -c 4 "$scratch/upper.WAV")" = RIFF ] || { echo "FAILED: .WAV is no WAV file" >&2; failures=$((failures + 1)); }

# The output is never the input, however it is named: the same path, another path to it, a
# hard link, a symbolic link, or standard output appending to it. The module stays whole.
mkdir "$scratch/in"
cp "$source_dir/assets/music/title.xm" "$scratch/in/song.xm"
cp "$scratch/in/song.xm" "$scratch/original.xm"
ln "$scratch/in/song.xm" "$scratch/hardlink.xm"
ln -s in/song.xm "$scratch/symlink.xm"
for output in "$scratch/in/song.xm" "$scratch/in/../in/song.xm" "$scratch/hardlink.xm" "$scratch/symlink.xm"; do
  expect 2 'is the input file itself; it is left as it is$' "$scratch/in/song.xm" -s 0.1 -o "$output"
done
got=0
timeout 20 "$xmrender" "$scratch/in/song.xm" -s 0.1 >>"$scratch/in/song.xm" 2>"$scratch/err" || got=$?
if [ "$got" -ne 2 ] || ! grep -q '^xmrender: standard output is the input file itself' "$scratch/err"; then
  echo "FAILED: standard output appending to the input gave $got" >&2
  failures=$((failures + 1))
fi
cmp -s "$scratch/in/song.xm" "$scratch/original.xm" || { echo "FAILED: the input was changed" >&2; failures=$((failures + 1)); }

# A write that fails says why: a full device, a closed standard output.
expect 1 '^xmrender: cannot write /dev/full: No space left on device$' "$source_dir/assets/music/title.xm" -s 0.1 -o /dev/full
got=0
timeout 20 "$xmrender" "$source_dir/assets/music/title.xm" -s 0.1 >&- 2>"$scratch/err" || got=$?
if [ "$got" -ne 1 ] || ! grep -q '^xmrender: cannot write standard output: Bad file descriptor$' "$scratch/err"; then
  echo "FAILED: a closed standard output gave $got and said: $(cat "$scratch/err")" >&2
  failures=$((failures + 1))
else
  echo "ok: a closed standard output -> 1 $(cat "$scratch/err")"
fi

# --help and --version that cannot be written say so and exit 1.
for option in --help --version; do
  got=0
  timeout 20 "$xmrender" "$option" >/dev/full 2>"$scratch/err" || got=$?
  if [ "$got" -ne 1 ] || [ "$(wc -l <"$scratch/err")" -ne 1 ] ||
     ! grep -q "^xmrender: cannot write the ${option#--} to standard output (No space left on device)$" "$scratch/err"; then
    echo "FAILED: xmrender $option >/dev/full gave $got and said: $(cat "$scratch/err")" >&2
    failures=$((failures + 1))
  else
    echo "ok: xmrender $option >/dev/full -> 1 $(cat "$scratch/err")"
  fi
done

[ "$failures" -eq 0 ]
