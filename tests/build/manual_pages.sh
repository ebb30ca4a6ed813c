#!/usr/bin/env bash
# The manual pages as the build made them render without a single warning from man (as lintian
# runs it) or from groff's full set of warnings, and carry the version the programs report;
# zub(6) lists the controls of each device the game plays with, its pause among them.
# Usage: manual_pages.sh BUILD_DIR ZUB
set -euo pipefail
pages_dir=$1/generated/install
zub=$2
version=$("$zub" --version | sed -n 's/^zub //p')
failures=0
for page in zub.6 xmrender.1; do
  said=$( { LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$pages_dir/$page.gz" >/dev/null
            groff -ww -z -man "$pages_dir/$page"; } 2>&1)
  if [ -n "$said" ]; then
    echo "FAILED: $page: $said" >&2
    failures=$((failures + 1))
  elif ! zcat "$pages_dir/$page.gz" | grep -q "^\.TH .*\"zub $version\""; then
    echo "FAILED: $page does not carry version $version" >&2
    failures=$((failures + 1))
  else
    echo "ok: $page renders without a warning"
  fi
done
# Each device has its own part of CONTROLS, naming the buttons that click there and the pause.
controls=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$pages_dir/zub.6.gz" 2>/dev/null | sed -n '/^CONTROLS/,/^FILES/p')
for device in "Mouse:The left button:P or the Pause key" "Keyboard alone:Space or Return:P or the Pause key" \
  "Gamepad alone:South (A, Cross) or Start:Guide"; do
  heading=${device%%:*}
  rest=${device#*:}
  click=${rest%%:*}
  pause=${rest#*:}
  part=$(printf '%s\n' "$controls" | sed -n "/^   $heading\$/,/^   [A-Z]/p")
  if [ -z "$part" ]; then
    echo "FAILED: zub.6 has no controls for \"$heading\"" >&2
    failures=$((failures + 1))
  elif ! printf '%s\n' "$part" | grep -qF "Click  $click"; then
    echo "FAILED: zub.6's controls for \"$heading\" do not say that $click clicks" >&2
    failures=$((failures + 1))
  elif ! printf '%s\n' "$part" | grep -qF "Pause  $pause"; then
    echo "FAILED: zub.6's controls for \"$heading\" do not say that $pause pauses" >&2
    failures=$((failures + 1))
  else
    echo "ok: zub.6 lists the controls for \"$heading\""
  fi
done
[ "$failures" -eq 0 ]
