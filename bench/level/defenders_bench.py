#!/usr/bin/env python3
"""Frame time of the busiest city level with every one of its own defenders awake and chasing.

The level's placed and spawned enemies (soldiers, jeeps, tanks, rocket launchers, gun posts, tower
guns, drones, robots) are woken where the level file puts them: the dinosaur is set down 40 m from
each in turn for a few frames (inside every wake-up distance), then back at the start, where they
all converge; the measured frames are the level_bench walk through them. The dinosaur is given the
health to live through the run, so nobody stops shooting. The level defaults to the one with the
most defenders. Printed beside the level walked as it is and the Sample scene.

    bench/level/defenders_bench.py --binary build/release/dinostomp --cores 1 --headless-only
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import level_bench  # noqa: E402

LEVELS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "city", "levels")
DEFENDERS = {"Soldier", "Jeep", "Tanker", "Jeep Launcher", "GunPost", "TowerGun", "Drone", "Robot"}


def defenders(level):
    with open(os.path.join(LEVELS_DIR, "city%02d.json" % level)) as f:
        doc = json.load(f)
    spots = [p["position"] for p in doc["placements"] if p["prefab"] in DEFENDERS]
    spots += [s["position"] for s in doc.get("spawners", [])]
    return doc["start"]["position"], spots


def busiest():
    return max(range(1, 16), key=lambda n: len(defenders(n)[1]))


def awake_script(level, frames):
    start, spots = defenders(level)
    lines = level_bench.walk_script(level, frames, False)
    at = lines.index("frames 60") + 1
    wake = ["set Dino_Obj.DinoMainHealth 1000000", "set Dino_Obj.DinoHealth 1000000"]
    for x, _, z in spots:
        wake += [f"setpos {x + 40.0:.1f} 8 {z:.1f}", "frames 2"]
    # Back at the start; five seconds for the crowd to set off towards it.
    wake += [f"setpos {start[0]:.1f} 8 {start[2]:.1f} -90", "frames 300"]
    return lines[:at] + wake + lines[at:], len(spots)


def main():
    args = level_bench.common_args(__doc__, "", "1").parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"defenders_bench: no binary at {args.binary}")
    levels = [int(x) for x in args.levels.split(",") if x] or [busiest()]
    with level_bench.tempfile.TemporaryDirectory() as data_dir:
        # A first run builds the levels' navigation caches, as a second game finds them.
        for level in levels:
            level_bench.run(args.binary, level_bench.walk_script(level, 10, False), True, "", "", data_dir)
        print(f"binary {args.binary}, cores {args.cores or 'all'}, {args.runs} runs per figure (medians)")
        for headless in level_bench.modes_of(args):
            level_bench.measure_walk(args, "Sample", level_bench.sample_script(args.frames), headless, data_dir)
            for level in levels:
                script, count = awake_script(level, args.frames)
                level_bench.measure_walk(args, f"level {level}", level_bench.walk_script(level, args.frames, False),
                                         headless, data_dir)
                level_bench.measure_walk(args, f"awake {level}", script, headless, data_dir)
                print(f"    level {level}: {count} defenders woken")


if __name__ == "__main__":
    main()
