#!/usr/bin/env bash
# The Debian package tools/build_deb.sh made: it holds every file a player's machine needs
# where Debian puts a game's, its dependencies come from the libraries the programs link,
# its programs are stripped, and lintian finds no error in it (what else it says is shown).
# Usage: package.sh PACKAGE.deb
set -euo pipefail
package=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

dpkg-deb --contents "$package" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/contents"
id=$(sed -n 's|^/usr/share/metainfo/\(.*\)\.metainfo\.xml$|\1|p' "$scratch/contents")
[ -n "$id" ] || fail "no metainfo in the package"
for file in /usr/games/zub /usr/games/xmrender "/usr/share/applications/$id.desktop" \
  "/usr/share/metainfo/$id.metainfo.xml" /usr/share/icons/hicolor/48x48/apps/zub.png \
  /usr/share/icons/hicolor/128x128/apps/zub.png /usr/share/icons/hicolor/256x256/apps/zub.png \
  /usr/share/man/man6/zub.6.gz /usr/share/man/man1/xmrender.1.gz /usr/share/doc/zub/copyright \
  /usr/share/doc/zub/changelog.gz; do
  grep -qx -- "$file" "$scratch/contents" || fail "the package lacks $file"
done
# Only what Debian's layout has room for: nothing in /usr/bin, /usr/local or /etc.
grep -E '^/(usr/bin|usr/local|etc|opt)/' "$scratch/contents" && fail "files outside a game's places"

# The dependencies come from dpkg-shlibdeps: the packages of SDL2, SDL2_mixer and the C and
# C++ runtimes, each with the least version the programs need.
depends=$(dpkg-deb --field "$package" Depends)
for library in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-mixer-2.0-0; do
  [[ ", $depends" == *", $library (>= "[0-9]* ]] || fail "Depends lacks $library with a version: $depends"
done
[ "$(dpkg-deb --field "$package" Section)" = games ] || fail "the package is not in the games section"

dpkg-deb -x "$package" "$scratch/root"
for program in zub xmrender; do
  readelf -S "$scratch/root/usr/games/$program" | grep -qE '\.symtab|\.debug_' && fail "$program is not stripped"
  [ "$("$scratch/root/usr/games/$program" --version)" = "$program $(dpkg-deb --field "$package" Version)" ] ||
    fail "$program --version does not give the package's version"
done

# Lintian's exit code says whether it found errors; its remarks on running as root are not shown.
if ! lintian --fail-on error --tag-display-limit 0 "$package" >"$scratch/lintian" 2>"$scratch/lintian.err"; then
  grep -v 'root privileges' "$scratch/lintian.err" >&2 || true
  fail "lintian reports errors"
fi
cat "$scratch/lintian"
[ "$failures" -eq 0 ] && echo "ok: $(basename "$package"): every file in place, $(grep -c . "$scratch/contents") entries, lintian without errors"
[ "$failures" -eq 0 ]
