#!/usr/bin/env bash
# A copy of the source tree with one built-in asset taken away, and one with a stray asset
# added, must each fail to configure with a message naming the file. (What the game says of an
# asset that is missing or will not load when it runs: tests/game/asset_failures_test.cpp.)
set -euo pipefail
source_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

copy_tree() {
  mkdir -p "$1"
  cp -r "$source_dir/CMakeLists.txt" "$source_dir/cmake" "$source_dir/src" "$source_dir/assets" "$1/"
  mkdir -p "$1/tools" && cp "$source_dir/tools/xmrender.cpp" "$1/tools/"
}

expect_failure_naming() {
  local tree=$1 name=$2
  if cmake -S "$tree" -B "$tree/build" >"$tree/log" 2>&1; then
    echo "configure succeeded although $name is wrong" >&2
    exit 1
  fi
  if ! grep -q "$name" "$tree/log"; then
    echo "configure failed without naming $name:" >&2
    cat "$tree/log" >&2
    exit 1
  fi
  echo "ok: configure fails naming $name"
}

for name in music/rolling.xm images/street.bmp sounds/takeoff.wav; do
  tree="$scratch/without-${name//\//-}"
  copy_tree "$tree"
  rm "$tree/assets/$name"
  expect_failure_naming "$tree" "$name"
done

tree="$scratch/stray"
copy_tree "$tree"
cp "$tree/assets/images/airship.bmp" "$tree/assets/images/unlisted_picture.bmp"
expect_failure_naming "$tree" "images/unlisted_picture.bmp"
