#!/usr/bin/env python3
"""The city's population (walkers, wanderers, traffic, animals, props) and what it costs a frame.

Runs the level walk of level_bench.py headless twice per run, with the population and without it
(CityPopulation.Enabled false before the level is built), and prints both frame times and their
difference, medians of --runs.

    bench/level/population_bench.py --binary build/release/dinostomp --level 8 --cores 3
    bench/level/population_bench.py --level 8 --cores 0,1 --window 1280x800 --frames 120   # 2-core windowed
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import level_bench  # noqa: E402


def frame_ms(binary, level, frames, cores, population, window=None):
    lines = [] if population else ["set CityPopulation.Enabled false"]
    lines += level_bench.walk_script(level, frames, battle=False)
    with tempfile.TemporaryDirectory() as data:
        script = os.path.join(data, "walk.txt")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        cmd = [binary, "--script", script, "--data-dir", os.path.join(data, "d")]
        cmd += ["--window", window] if window else ["--headless"]
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        if cores:
            cmd = ["taskset", "-c", cores] + cmd
            env["LP_NUM_THREADS"] = str(level_bench.core_count(cores))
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
    ap.add_argument("--window", default="", help="WxH: a windowed run (software GL) instead of headless")
    a = ap.parse_args()
    w = a.window or None
    with_pop = statistics.median(frame_ms(a.binary, a.level, a.frames, a.cores, True, w) for _ in range(a.runs))
    without = statistics.median(frame_ms(a.binary, a.level, a.frames, a.cores, False, w) for _ in range(a.runs))
    kind = f"windowed {a.window}" if w else "headless"
    print(f"level {a.level} {kind} frame mean: {with_pop:.3f} ms ({1000.0 / with_pop:.1f} fps) with the population, "
          f"{without:.3f} ms ({1000.0 / without:.1f} fps) without, population {with_pop - without:+.3f} ms")


if __name__ == "__main__":
    main()
