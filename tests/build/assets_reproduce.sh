#!/usr/bin/env bash
# Every committed asset is what its generator makes: the generators run in a scratch copy of
# tools/ and assets/, and the result must equal the committed files byte for byte, with no
# file missing or extra.
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$source_dir/tools" "$scratch/"
mkdir "$scratch/assets"
# Only what is installed beside the game is written by hand (the desktop entry and the metadata,
# the manual pages, the Debian copyright and changelog, the Windows players' README); everything
# else must come from the generators.
for folder in desktop man debian windows; do cp -r "$source_dir/assets/$folder" "$scratch/assets/"; done
"$scratch/tools/make_assets.sh" >/dev/null
if ! diff -r "$source_dir/assets" "$scratch/assets"; then
  echo "the committed assets differ from what tools/make_assets.sh makes" >&2
  exit 1
fi
echo "ok: $(find "$scratch/assets" -type f | wc -l) asset files reproduced byte for byte"
