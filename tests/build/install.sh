#!/usr/bin/env bash
# `cmake --install` into a scratch prefix puts the game, the renderer, a valid desktop entry
# named after the AppStream id, valid AppStream metadata, the icons and the manual pages where
# a desktop, a software centre and man look for them.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq 1 ] && [ -f "${metainfo[0]}" ] || { echo "not one metainfo file: ${metainfo[*]}" >&2; exit 1; }
id=$(basename "${metainfo[0]}" .metainfo.xml)
expected=(bin/zub bin/xmrender "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml"
          share/icons/hicolor/48x48/apps/zub.png share/icons/hicolor/128x128/apps/zub.png
          share/icons/hicolor/256x256/apps/zub.png share/man/man6/zub.6.gz share/man/man1/xmrender.1.gz)
for file in "${expected[@]}"; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
[ -x "$prefix/bin/zub" ] && [ -x "$prefix/bin/xmrender" ] || { echo "programs are not executable" >&2; exit 1; }
desktop="$prefix/share/applications/$id.desktop"
desktop-file-validate "$desktop"
grep -qx 'Exec=zub' "$desktop"
grep -qx 'Icon=zub' "$desktop"
# The metadata names itself, its desktop entry and the version both programs report.
grep -q "<id>$id</id>" "${metainfo[0]}" || { echo "the metainfo's id is not $id" >&2; exit 1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "${metainfo[0]}" ||
  { echo "the metainfo does not launch $id.desktop" >&2; exit 1; }
version=$("$prefix/bin/zub" --version | sed -n 's/^zub //p')
grep -q "<release version=\"$version\"" "${metainfo[0]}" || { echo "no release $version in the metainfo" >&2; exit 1; }
# validate-tree also checks the metadata against the desktop entry beside it.
appstreamcli validate --no-net "${metainfo[0]}"
appstreamcli validate-tree --no-net "$prefix"
for size in 48 128 256; do
  header=$(head -c 24 "$prefix/share/icons/hicolor/${size}x${size}/apps/zub.png" | od -An -tx1 | tr -d ' \n')
  # PNG signature, then the IHDR chunk whose width is the directory's size
  [ "${header:0:16}" = "89504e470d0a1a0a" ] || { echo "icon $size is no PNG" >&2; exit 1; }
  [ $((16#${header:32:8})) -eq "$size" ] || { echo "icon $size has the wrong width" >&2; exit 1; }
done
# The installed renderer works from the prefix with nothing of the source tree.
"$prefix/bin/xmrender" "$(dirname "$0")/../../assets/music/title.xm" -s 1 -o "$prefix/one.wav"
[ "$(stat -c %s "$prefix/one.wav")" -eq $((44 + 44100 * 4)) ] || { echo "xmrender from the prefix failed" >&2; exit 1; }
echo "ok: installed under a scratch prefix as $id"
