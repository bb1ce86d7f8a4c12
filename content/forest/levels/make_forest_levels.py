#!/usr/bin/env python3
"""Writes forest01.json .. forest10.json: the ten forest levels.

Each level is a square of woods (kForestHalfSize = 200 units a side from the centre) crossed by a
river, with clearings where the herds graze. The dinosaur starts at the south edge facing north.
Every kind a level's mission requires gets at least half again as many animals as it needs, in a
herd on the walk north from the start, so a player walking at an easy pace reaches them all well
inside the time limit. Run it after changing the layout rules; the output is deterministic.
"""
import json
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
HALF = 200.0

# Required counts per level (the forest mission table), by placed kind.
MISSIONS = {
    1: {"Stag": 3},
    2: {"Stag": 3, "Zebra": 3},
    3: {"Stag": 5, "Zebra": 2, "Tree": 2},
    4: {"Stag": 5, "Zebra": 2, "Tree": 2, "Sheep": 2},
    5: {"Stag": 5, "Zebra": 2, "Tree": 2, "Sheep": 2, "DinoChild2": 3},
    6: {"DinoChild5": 5},
    7: {"DinoChild5": 5, "DinoChild3": 5},
    8: {"DinoChild5": 5, "DinoChild3": 5, "DinoChild1": 2},
    9: {"DinoChild5": 5, "DinoChild3": 5, "DinoChild1": 2, "Bear": 2},
    10: {"DinoChild5": 5, "DinoChild3": 5, "DinoChild1": 2, "Cow": 5},
}
NAMES = {
    1: "Stag Meadow", 2: "Zebra Glade", 3: "River Woods", 4: "Shepherd's Ford", 5: "Duckbill Hollow",
    6: "Armoured Clearing", 7: "Plated Valley", 8: "Long-Neck Crossing", 9: "Bear Country", 10: "Cattle Drive",
}
# Extra animals to score, not required: a little life in the dinosaur levels.
EXTRAS = {6: {"Sheep": 2}, 7: {"Stag": 2}, 8: {"Sheep": 2}, 9: {"Stag": 2}, 10: {"Sheep": 2}}

START = (0.0, -160.0)
# Herd centres along a winding walk north from the start.
HERDS = [(0.0, -110.0), (45.0, -75.0), (-45.0, -50.0), (10.0, -15.0), (55.0, 25.0), (-40.0, 55.0)]
HERD_RADIUS = {"DinoChild1": 22.0, "DinoChild2": 20.0, "DinoChild3": 20.0, "DinoChild5": 20.0}


def needed(required):
    """At least half again as many as required (rounded up)."""
    return int(math.ceil(required * 1.5))


def level(n):
    rng = random.Random(1000 + n)
    placements = []
    ground = []
    herd_points = []

    kinds = [k for k in MISSIONS[n] if k != "Tree"] + list(EXTRAS.get(n, {}))
    for i, kind in enumerate(kinds):
        count = needed(MISSIONS[n][kind]) if kind in MISSIONS[n] else EXTRAS[n][kind]
        cx, cz = HERDS[i]
        cx += rng.uniform(-6.0, 6.0)
        cz += rng.uniform(-4.0, 4.0)
        herd_points.append((cx, cz))
        radius = HERD_RADIUS.get(kind, 15.0)
        ground.append({"kind": "clearing", "x": round(cx, 1), "z": round(cz, 1), "w": round(radius * 3.2, 1),
                       "d": round(radius * 2.8, 1), "yaw": round(rng.uniform(-30.0, 30.0), 1)})
        for k in range(count):
            a = 2.0 * math.pi * k / count + rng.uniform(-0.3, 0.3)
            r = radius * rng.uniform(0.6, 1.0)
            placements.append({"kind": kind, "x": round(cx + r * math.cos(a), 1), "z": round(cz + r * math.sin(a), 1),
                               "yaw": round(rng.uniform(0.0, 360.0), 1)})

    # The river crosses the level north of the start, between the first herds.
    river_z = -85.0 + rng.uniform(-4.0, 4.0) if n % 2 else -35.0 + rng.uniform(-4.0, 4.0)
    ground.append({"kind": "river", "x": 0.0, "z": round(river_z, 1), "w": HALF * 2.0 + 40.0, "d": 14.0,
                   "yaw": round(rng.uniform(-6.0, 6.0), 1)})

    def clear_of(x, z, gap):
        if math.hypot(x - START[0], z - START[1]) < 30.0:
            return False
        if abs(z - river_z) < 12.0:
            return False
        for (hx, hz) in herd_points:
            if math.hypot(x - hx, z - hz) < gap:
                return False
        for p in placements:
            if p["kind"] in ("Tree", "Pine", "Rock") and math.hypot(x - p["x"], z - p["z"]) < 9.0:
                return False
        return True

    # Woods: thick on both flanks, scattered through the middle.
    trees = 0
    tries = 0
    while trees < 110 and tries < 6000:
        tries += 1
        flank = rng.random() < 0.7
        if flank:
            x = rng.choice([-1.0, 1.0]) * rng.uniform(85.0, HALF - 8.0)
        else:
            x = rng.uniform(-80.0, 80.0)
        z = rng.uniform(-HALF + 8.0, HALF - 8.0)
        if not clear_of(x, z, 26.0):
            continue
        kind = "Pine" if rng.random() < 0.45 else "Tree"
        placements.append({"kind": kind, "x": round(x, 1), "z": round(z, 1), "yaw": round(rng.uniform(0, 360), 1),
                           "scale": round(rng.uniform(0.85, 1.3), 2)})
        trees += 1
    # Rocks along the river banks and in the woods, never on a herd's clearing.
    rocks = 0
    tries = 0
    while rocks < 10 and tries < 3000:
        tries += 1
        x = rng.uniform(-HALF + 10.0, HALF - 10.0)
        z = river_z + rng.choice([-1.0, 1.0]) * rng.uniform(13.0, 18.0) if rocks < 5 else rng.uniform(-HALF + 10.0, HALF - 10.0)
        if abs(x) < 30.0 or not clear_of(x, z if rocks >= 5 else river_z + 30.0, 28.0):
            continue
        if any(math.hypot(x - hx, z - hz) < 28.0 for (hx, hz) in herd_points):
            continue
        placements.append({"kind": "Rock", "x": round(x, 1), "z": round(z, 1), "yaw": round(rng.uniform(0, 360), 1),
                           "scale": round(rng.uniform(0.8, 1.6), 2)})
        rocks += 1

    return {"name": NAMES[n], "start": {"x": START[0], "z": START[1], "yaw": -90.0}, "ground": ground,
            "placements": placements}


def main():
    for n in range(1, 11):
        path = os.path.join(HERE, "forest%02d.json" % n)
        with open(path, "w") as f:
            json.dump(level(n), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
