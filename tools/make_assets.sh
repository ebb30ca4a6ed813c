#!/usr/bin/env bash
# Makes every built-in asset from its generator, in the order they depend on one another
# (the icon is drawn from the athlete sheet). The generators write into the assets/ folder
# beside this tools/ folder and give the same bytes on every run.
# Needs Debian's python3-pil and python3-numpy.
set -euo pipefail
cd "$(dirname "$0")"
python=/usr/bin/python3
$python art/scenery.py      # backdrops, title panel, props, clouds
$python art/figures.py      # the athlete and his wheelchair
$python art/fonts.py        # the two bitmap fonts
$python art/icon.py         # the desktop icon, from the athlete sheet
$python sfx/make_sfx.py     # the five sound effects
$python music/compose.py    # the eight tunes
