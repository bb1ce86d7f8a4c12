#!/usr/bin/env python3
"""Frame time of a level walked with the city's armour awake around the dinosaur.

The level-8 walk of level_bench.py, once as it is and once with tanks, rocket launchers, gun posts,
tower guns, statues, mail boxes and barrels spawned around the dinosaur (all within their wake-up
distance, so the tanks chase and everything with a gun fires), beside the Sample scene's figure.

    bench/level/armour_bench.py --binary build/release/dinostomp --cores 4 --headless-only
"""
import argparse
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


def spawn_lines():
    lines = ["clear 200"]
    for prefab, count, ahead, spread in ARMOUR:
        for i in range(count):
            side = -spread / 2 + spread * (i + 0.5) / count
            lines.append(f"spawn {prefab} {ahead + 8.0 * (i % 3):.1f} {side:.1f}")
    return lines


def armour_script(level, frames, armour):
    lines = level_bench.walk_script(level, frames, False)
    at = lines.index("frames 60") + 1
    extra = spawn_lines() if armour else ["clear 200"]
    return lines[:at] + extra + ["frames 30"] + lines[at:]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default="build/release/dinostomp")
    ap.add_argument("--levels", default="8")
    ap.add_argument("--cores", default="0", help="taskset CPU list; '' for no pinning")
    ap.add_argument("--window", default="")
    ap.add_argument("--frames", type=int, default=300)
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--headless-only", action="store_true")
    ap.add_argument("--window-only", action="store_true")
    ap.add_argument("--verbose", action="store_true")
    args = ap.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"armour_bench: no binary at {args.binary}")
    modes = [m for m in (True, False) if not (m and args.window_only) and not (not m and args.headless_only)]
    import tempfile

    with tempfile.TemporaryDirectory() as data_dir:
        level_bench.run(args.binary, level_bench.load_script(int(args.levels.split(",")[0])), True, "", "", data_dir)
        count = sum(n for _, n, _, _ in ARMOUR)
        print(f"binary {args.binary}, cores {args.cores or 'all'}, {args.runs} runs per figure (medians), {count} armour")
        for headless in modes:
            level_bench.measure_walk(args, "Sample", level_bench.sample_script(args.frames), headless, data_dir)
            for level in [int(x) for x in args.levels.split(",") if x]:
                level_bench.measure_walk(args, f"level {level}", armour_script(level, args.frames, False), headless,
                                         data_dir)
                level_bench.measure_walk(args, f"armour {level}", armour_script(level, args.frames, True), headless,
                                         data_dir)


if __name__ == "__main__":
    main()
