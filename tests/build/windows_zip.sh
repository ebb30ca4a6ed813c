#!/usr/bin/env bash
# The Windows zip holds what a player needs and nothing that Windows lacks: the two programs,
# the two SDL DLLs, the players' README and the licences in one folder; every program and DLL
# in it needs no DLL but each other and Windows' own (the C and C++ runtimes are linked in);
# the game is a GUI program with its icon and version, xmrender a console program.
# Usage: windows_zip.sh ZIP VERSION
set -euo pipefail
zip=$1
version=$2
objdump=x86_64-w64-mingw32-objdump
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
[ -f "$zip" ] || { echo "no zip at $zip" >&2; exit 1; }
[ "$(basename "$zip")" = "zub-$version-windows-x86_64.zip" ] || fail "the zip is called $(basename "$zip")"

folder=zub-$version
expected="$folder/README.txt
$folder/SDL2.dll
$folder/SDL2_mixer.dll
$folder/licences/SDL2-LICENSE.txt
$folder/licences/SDL2_mixer-LICENSE.txt
$folder/licences/Zub-LICENSE.txt
$folder/xmrender.exe
$folder/zub.exe"
listed=$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort)
[ "$listed" = "$expected" ] && echo "ok: the zip holds $(echo "$listed" | wc -l) files" ||
  fail "the zip holds:"$'\n'"$listed"$'\n'"instead of:"$'\n'"$expected"
unzip -q "$zip" -d "$scratch"
root=$scratch/$folder

# Windows' own DLLs (the system's C runtime msvcrt.dll among them) and the two that come along.
system_dlls='^(advapi32|gdi32|imm32|kernel32|msvcrt|ole32|oleaut32|setupapi|shell32|user32|version|winmm|api-ms-win-.*)\.dll$'
for binary in "$root"/*.exe "$root"/*.dll; do
  name=$(basename "$binary")
  while read -r dll; do
    lower=$(echo "$dll" | tr '[:upper:]' '[:lower:]')
    if [ -f "$root/$dll" ]; then continue; fi
    echo "$lower" | grep -Eq "$system_dlls" || fail "$name needs $dll, which is neither in the zip nor Windows' own"
  done < <("$objdump" -p "$binary" | awk '/DLL Name:/ {print $3}')
done
[ "$failures" -eq 0 ] && echo "ok: nothing needed beyond the zip and Windows' own DLLs"
for runtime in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  "$objdump" -p "$root/zub.exe" "$root/xmrender.exe" | grep -qi "DLL Name: $runtime" && fail "a program needs $runtime"
done

subsystem() { "$objdump" -p "$1" | awk '/^Subsystem/ {print $2}'; }
[ "$(subsystem "$root/zub.exe")" = 00000002 ] && echo "ok: zub.exe is a GUI program" || fail "zub.exe is not a GUI program"
[ "$(subsystem "$root/xmrender.exe")" = 00000003 ] && echo "ok: xmrender.exe is a console program" ||
  fail "xmrender.exe is not a console program"

# The version information carries the version, and the game's resources hold the icon's
# images (the committed PNGs, byte for byte).
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
python3 - "$root/zub.exe" "$root/xmrender.exe" "$version" "$source_dir"/assets/icons/zub-*.png <<'PYTHON' || failures=$((failures + 1))
import sys
game, renderer, version, icons = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read(), sys.argv[3], sys.argv[4:]
wide = lambda text: text.encode("utf-16-le")
bad = 0
for name, data in (("zub.exe", game), ("xmrender.exe", renderer)):
    if wide("FileVersion") not in data or wide(version) not in data:
        print(f"FAILED: {name} has no version information with {version}", file=sys.stderr)
        bad += 1
for icon in icons:
    if open(icon, "rb").read() not in game:
        print(f"FAILED: zub.exe's icon lacks {icon}", file=sys.stderr)
        bad += 1
if not bad:
    print(f"ok: both programs say {version} in their version information; zub.exe holds {len(icons)} icon images")
sys.exit(1 if bad else 0)
PYTHON

# The README is for Windows players: CR LF lines, and it says where the table is.
grep -q $'\r$' "$root/README.txt" && grep -q '%APPDATA%\\zub' "$root/README.txt" && echo "ok: README.txt" ||
  fail "README.txt has no CR LF lines or does not say where the table is"
grep -q 'zlib' "$root/licences/SDL2-LICENSE.txt" || grep -qi 'in no event will the authors' "$root/licences/SDL2-LICENSE.txt" ||
  fail "SDL2's licence text is not there"

[ "$failures" -eq 0 ]
