#!/usr/bin/env bash
# Unpacks Debian's own source packages of SDL2 and SDL2_mixer, the versions the machine's
# archive holds, for the Windows and web builds, which build them for their own targets.
# Usage: tools/sdl_sources.sh DIR
# Leaves DIR/libsdl2-VERSION and DIR/libsdl2-mixer-VERSION (the Debian versions, e.g.
# libsdl2-2.26.5+dfsg-1) and prints the two folders' paths, SDL2's first. A folder already
# unpacked for the same version is kept, so a second run fetches nothing.
# Adds a deb-src entry beside the machine's Debian deb entries when there is none (apt-get
# source needs one), and runs apt-get update once after adding it. apt checks what it fetches
# against the archive's signed index, and dpkg-source checks the tarballs against the .dsc.
set -euo pipefail
dir=${1:?usage: tools/sdl_sources.sh DIR}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"

source_version() { apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'; }

if [ -z "$(source_version libsdl2)" ]; then
  # The Debian archive's URIs and suites as the machine's own deb entries name them.
  entry=/etc/apt/sources.list.d/zub-deb-src.sources
  uris=$(grep -hE '^(URIs:|deb )' /etc/apt/sources.list /etc/apt/sources.list.d/*.sources \
    /etc/apt/sources.list.d/*.list 2>/dev/null | grep -oE 'https?://[^ ]*debian[^ ]*' | grep -v security |
    sort -u | head -n 1 || true)
  [ -n "$uris" ] || uris=http://deb.debian.org/debian
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uris" "$codename" "$codename" | $sudo_cmd tee "$entry" >/dev/null
  $sudo_cmd apt-get update >/dev/null
fi
command -v dpkg-source >/dev/null || {
  $sudo_cmd apt-get update >/dev/null
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends dpkg-dev >/dev/null
}

for package in libsdl2 libsdl2-mixer; do
  version=$(source_version "$package")
  [ -n "$version" ] || { echo "no source package $package in the archive" >&2; exit 1; }
  folder="$dir/$package-$version"
  if [ ! -f "$folder/.unpacked" ]; then
    rm -rf "$folder" "$dir/fetch-$package"
    mkdir -p "$dir/fetch-$package"
    # apt and dpkg-source say much that is no fault (the .dsc's own signature is checked by
    # a keyring the machine need not have); what they said is shown when they fail.
    (cd "$dir/fetch-$package" && apt-get source --download-only "$package=$version" &&
      dpkg-source -x ./*.dsc "$folder") >"$dir/fetch-$package.log" 2>&1 ||
      { cat "$dir/fetch-$package.log" >&2; exit 1; }
    rm -rf "$dir/fetch-$package" "$dir/fetch-$package.log"
    rm -f "$dir"/*.orig.tar.*  # dpkg-source's copies of the fetched tarballs
    touch "$folder/.unpacked"
  fi
  echo "$folder"
done
