#!/usr/bin/env python3
"""Frame time of a level walked with the city's troops awake around the dinosaur.

The level-8 walk of level_bench.py, once as it is and once with soldiers, jeeps, robots and drones
spawned around the dinosaur, all within their wake-up distance: the soldiers run at it and fire
bursts (a line-of-sight ray each), the jeeps drive to it and aim, the robots walk after it and fire
pooled bullets, the drones turn their cannons and fire pairs. The dinosaur is given the health to
live through the run, so nobody stops shooting. Printed beside the Sample scene's figure.

    bench/level/troops_bench.py --binary build/release/dinostomp --cores 4 --headless-only
"""
import argparse
import os
import sys
import tempfile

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


def spawn_lines():
    lines = ["clear 200", "set Dino_Obj.DinoMainHealth 1000000", "set Dino_Obj.DinoHealth 1000000"]
    for prefab, count, ahead, spread in TROOPS:
        for i in range(count):
            side = -spread / 2 + spread * (i + 0.5) / count
            lines.append(f"spawn {prefab} {ahead + 8.0 * (i % 3):.1f} {side:.1f}")
    return lines


def troops_script(level, frames, troops):
    lines = level_bench.walk_script(level, frames, False)
    at = lines.index("frames 60") + 1
    extra = spawn_lines() if troops else ["clear 200"]
    # Three seconds for the troops to wake, set off and open fire before the measured frames.
    return lines[:at] + extra + ["frames 180"] + lines[at:]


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
        sys.exit(f"troops_bench: no binary at {args.binary}")
    modes = [m for m in (True, False) if not (m and args.window_only) and not (not m and args.headless_only)]
    with tempfile.TemporaryDirectory() as data_dir:
        level_bench.run(args.binary, level_bench.load_script(int(args.levels.split(",")[0])), True, "", "", data_dir)
        count = sum(n for _, n, _, _ in TROOPS)
        print(f"binary {args.binary}, cores {args.cores or 'all'}, {args.runs} runs per figure (medians), {count} troops")
        for headless in modes:
            level_bench.measure_walk(args, "Sample", level_bench.sample_script(args.frames), headless, data_dir)
            for level in [int(x) for x in args.levels.split(",") if x]:
                level_bench.measure_walk(args, f"level {level}", troops_script(level, args.frames, False), headless,
                                         data_dir)
                level_bench.measure_walk(args, f"troops {level}", troops_script(level, args.frames, True), headless,
                                         data_dir)


if __name__ == "__main__":
    main()
