#!/usr/bin/env bash
# `cmake --install` into a scratch prefix puts the game, the renderer, a valid desktop entry
# and the icons where a desktop looks for them.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
expected=(bin/zub bin/xmrender share/applications/zub.desktop
          share/icons/hicolor/48x48/apps/zub.png share/icons/hicolor/128x128/apps/zub.png
          share/icons/hicolor/256x256/apps/zub.png)
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
[ -x "$prefix/bin/zub" ] && [ -x "$prefix/bin/xmrender" ] || { echo "programs are not executable" >&2; exit 1; }
desktop-file-validate "$prefix/share/applications/zub.desktop"
grep -qx 'Exec=zub' "$prefix/share/applications/zub.desktop"
grep -qx 'Icon=zub' "$prefix/share/applications/zub.desktop"
for size in 48 128 256; do
  header=$(head -c 24 "$prefix/share/icons/hicolor/${size}x${size}/apps/zub.png" | od -An -tx1 | tr -d ' \n')
  # PNG signature, then the IHDR chunk whose width is the directory's size
  [ "${header:0:16}" = "89504e470d0a1a0a" ] || { echo "icon $size is no PNG" >&2; exit 1; }
  [ $((16#${header:32:8})) -eq "$size" ] || { echo "icon $size has the wrong width" >&2; exit 1; }
done
# The installed renderer works from the prefix with nothing of the source tree.
"$prefix/bin/xmrender" "$(dirname "$0")/../../assets/music/title.xm" -s 1 -o "$prefix/one.wav"
[ "$(stat -c %s "$prefix/one.wav")" -eq $((44 + 44100 * 4)) ] || { echo "xmrender from the prefix failed" >&2; exit 1; }
echo "ok: installed under a scratch prefix"
