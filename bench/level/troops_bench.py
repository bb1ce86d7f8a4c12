#!/usr/bin/env python3
"""Frame time of a level walked with the city's troops awake around the dinosaur.

The level-8 walk of level_bench.py, once as it is and once with soldiers, jeeps, robots and drones
spawned around the dinosaur, all within their wake-up distance: the soldiers run at it and fire
bursts (a line-of-sight ray each), the jeeps drive to it and aim, the robots walk after it and fire
pooled bullets, the drones turn their cannons and fire pairs. The dinosaur is given the health to
live through the run, so nobody stops shooting. Printed beside the Sample scene's figure.

    bench/level/troops_bench.py --binary build/release/dinostomp --cores 4 --headless-only
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import level_bench  # noqa: E402

# (prefab, how many, distance ahead of the dinosaur, spread to the side): every one starts within
# its wake-up distance (soldiers and drones 150, robots 180; jeeps come from anywhere).
TROOPS = [
    ("Soldier", 24, 100.0, 160.0),
    ("Jeep", 8, 130.0, 140.0),
    ("Robot", 8, 140.0, 150.0),
    ("Drone", 8, 90.0, 120.0),
]

# Three seconds for the troops to wake, set off and open fire before the measured frames.
if __name__ == "__main__":
    level_bench.crowd_main(__doc__, "troops_bench", "troops", TROOPS,
                           ["set Dino_Obj.DinoMainHealth 1000000", "set Dino_Obj.DinoHealth 1000000"], 180)
