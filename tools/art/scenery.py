"""Generates the game's scenery pictures (skies, parallax strips, street, mountain,
title panel) and props (airship, post, power scale, flakes, clouds, mirror ball); the
generators live by subject in scenery_*.py, with their drawing helpers in scenery_kit.py.

Run: /usr/bin/python3 tools/art/scenery.py [name ...]   (no names: all of them)"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import scenery_mountain as mountain  # noqa: E402
import scenery_props as props  # noqa: E402
import scenery_road as road  # noqa: E402
import scenery_street as street  # noqa: E402
import scenery_title as title  # noqa: E402
from scenery_kit import IMAGES  # noqa: E402

MAKERS = {
    "sky_gradient": street.make_sky_gradient,
    "dusk_gradient": road.make_dusk_gradient,
    "star_sheet": props.make_star_sheet,
    "power_bar": mountain.make_power_bar,
    "dust_cloud": props.make_dust_cloud,
    "rolling_cloud": props.make_rolling_cloud,
    "jump_cloud": props.make_jump_cloud,
    "mirror_ball": props.make_mirror_ball,
    "road_post": road.make_road_post,
    "rolling_sky": road.make_rolling_sky,
    "rolling_hills": road.make_rolling_hills,
    "rolling_city": road.make_rolling_city,
    "mountain_backdrop": mountain.make_mountain_backdrop,
    "airship": mountain.make_airship,
    "street": street.make_street,
    "title_panel": title.make_title_panel,
}


def main(names):
    os.makedirs(IMAGES, exist_ok=True)
    for name in names or list(MAKERS):
        MAKERS[name]()
        print("wrote", name)


if __name__ == "__main__":
    main(sys.argv[1:])
