#!/usr/bin/env python3
"""The city's population (walkers, wanderers, traffic, animals, props) and what it costs a frame.

Runs the level walk of level_bench.py headless twice per run, with the population and without it
(CityPopulation.Enabled false before the level is built), and prints both frame times and their
difference, medians of --runs.

    bench/level/population_bench.py --binary build/release/dinostomp --level 8 --cores 3
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import level_bench  # noqa: E402


def frame_ms(binary, level, frames, cores, population):
    lines = [] if population else ["set CityPopulation.Enabled false"]
    lines += level_bench.walk_script(level, frames, battle=False)
    with tempfile.TemporaryDirectory() as data:
        script = os.path.join(data, "walk.txt")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        cmd = [binary, "--headless", "--script", script, "--data-dir", os.path.join(data, "d")]
        if cores:
            cmd = ["taskset", "-c", cores] + cmd
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        out = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=600)
        m = level_bench.SUMMARY.search(out.stdout + out.stderr)
        if not m:
            sys.exit("no framestats line:\n" + out.stdout[-2000:] + out.stderr[-2000:])
        return float(m.group(3))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default="build/release/dinostomp")
    ap.add_argument("--level", type=int, default=8)
    ap.add_argument("--cores", default="0", help="taskset CPU list; '' for no pinning")
    ap.add_argument("--frames", type=int, default=300)
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()
    with_pop = statistics.median(frame_ms(a.binary, a.level, a.frames, a.cores, True) for _ in range(a.runs))
    without = statistics.median(frame_ms(a.binary, a.level, a.frames, a.cores, False) for _ in range(a.runs))
    print(f"level {a.level} headless frame mean: {with_pop:.3f} ms with the population, "
          f"{without:.3f} ms without, population {with_pop - without:+.3f} ms")


if __name__ == "__main__":
    main()
