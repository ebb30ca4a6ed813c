#!/usr/bin/env bash
# The manual pages as the build made them render without a single warning from man (as lintian
# runs it) or from groff's full set of warnings, and carry the version the programs report.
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
[ "$failures" -eq 0 ]
