#!/usr/bin/env python3
"""Frame time of a level walked with the city's armour awake around the dinosaur.

The level-8 walk of level_bench.py, once as it is and once with tanks, rocket launchers, gun posts,
tower guns, statues, mail boxes and barrels spawned around the dinosaur (all within their wake-up
distance, so the tanks chase and everything with a gun fires), beside the Sample scene's figure.

    bench/level/armour_bench.py --binary build/release/dinostomp --cores 4 --headless-only
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import level_bench  # noqa: E402

# (prefab, how many, distance ahead of the dinosaur, spread to the side): the chasers start within
# their 180-unit wake-up distance, the tower guns within their 80-unit range of the route.
ARMOUR = [
    ("Tanker", 12, 120.0, 140.0),
    ('"Jeep Launcher"', 6, 150.0, 120.0),
    ("GunPost", 6, 90.0, 100.0),
    ("TowerGun", 4, 60.0, 60.0),
    ("wallstatue", 8, 50.0, 80.0),
    ("MailBox", 8, 40.0, 70.0),
    ("Barrel", 12, 70.0, 90.0),
]

if __name__ == "__main__":
    level_bench.crowd_main(__doc__, "armour_bench", "armour", ARMOUR, [], 30)
