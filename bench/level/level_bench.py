#!/usr/bin/env python3
"""Whole-game figures: frame time while walking, peak memory, PLAY -> playable, launch -> menu.

Drives the real binary through console scripts, the way a player walks (the run axis held, a slight
turn), and reads the game's own per-frame timing (`framestats`). Every figure is printed beside the
Sample scene's in the same run, so figures taken on different machines can be compared.

    bench/level/level_bench.py --binary build/release/dinostomp            # everything, 2 cores
    bench/level/level_bench.py --only walk --levels 8 --cores 0 --headless-only

Windowed runs use Mesa's software GL without an X server (SDL_VIDEODRIVER=offscreen); `--cores`
pins the process (taskset) and sets LP_NUM_THREADS to match, as a two-core player machine would be.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

SUMMARY = re.compile(r"frames (\d+) fps ([\d.]+) mean ([\d.]+) median ([\d.]+) p95 ([\d.]+) max ([\d.]+) ms")
CPU = re.compile(r" cpu ([\d.]+) \|")


def core_count(cores):
    """How many CPUs a taskset list names ("0,1", "0-7", "0-3,8")."""
    count = 0
    for part in cores.split(","):
        first, _, last = part.partition("-")
        count += int(last) - int(first) + 1 if last else 1
    return count


def walk_script(level, frames, battle):
    lines = [
        "pref set-int GameModeA 0",
        f"pref set-int CurrentThemeLevelC {level}",
        "load Ingame_BK",
        "frames 33",
    ]
    # The pages, closed as a player closes them: the first level's help, then every level's brief
    # (closing the brief starts the clock).
    if level == 1:
        lines += ["click HelpcloseBtn", "frames 30"]
    lines += ["click MissionContinue", "frames 60"]
    if battle:
        # The city targets marked done: the fade, the hint, then the arena.
        kinds = ["Robots", "Tanker", "Drones", "Trees", "Containers", "WoodenBox", "House", "Soldier", "OilTankers"]
        lines += [f"set DinoCollider.Count_{k} 99" for k in kinds]
        lines += ["call DinoCollider.TargetCheck", "wait 5", "click HintContinue", "frames 60"]
    lines += ["axis Vertical 0.9", "axis Horizontal 0.2", "framestats reset", f"frames {frames}", "framestats"]
    return lines


def sample_script(frames):
    return ["load Sample", "frames 30", "framestats reset", f"frames {frames}", "framestats"]


def load_script(level):
    # From the menu: the first Menu frame after start-up (the start-up scene opens it on its first
    # frame, so it runs in the third), then the level page's PLAY (the level shown is the highest
    # unlocked) until the level's first frame.
    return [
        "frames 3",
        "framestats until Menu 1",
        f"pref set-int UnLckLevels1E {level}",
        "load Menu",
        "frames 5",
        "click MenuPlay",
        "wait 0.8",
        "click DinoPlay",
        "wait 0.8",
        "framestats reset",
        "click LevelPlay",
        "wait 6",
        "framestats until Ingame_BK 1",
        "framestats from Loading",
        # Every frame since the reset with its scene: the loading page's longest and the level's first.
        "framestats slow 0",
    ]


def player_script(level, frames):
    # A player's way into the level: the menu the game opens at launch, PLAY, the dinosaur page's
    # SELECT, the level page's PLAY (it shows the highest unlocked level: see player_prelude), the
    # loading page, then the same first page and walk as walk_script. What the menu pages left behind
    # counts in this peak; the direct load of walk_script never builds them.
    lines = ["frames 5", "click MenuPlay", "wait 0.8", "click DinoPlay", "wait 0.8", "click LevelPlay", "wait 4"]
    return lines + walk_script(level, frames, False)[3:]


def player_prelude(level):
    # Saved before the player's run, as an earlier game would have left it: the level unlocked (so the
    # level page opens on it) and the missions mode.
    return ["frames 2", f"pref set-int UnLckLevels1E {level}", "pref set-int GameModeA 0", "frames 2"]


def run(binary, lines, headless, cores, size, data_dir):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("\n".join(lines) + "\n")
        script = f.name
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen")
    cmd = [binary, "--script", script, "--data-dir", data_dir]
    if headless:
        cmd.append("--headless")
    elif size:
        cmd += ["--window", size]
    if cores:
        env["LP_NUM_THREADS"] = str(core_count(cores))
        cmd = ["taskset", "-c", cores] + cmd
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    out, err = proc.communicate()
    os.unlink(script)
    if proc.returncode != 0:
        sys.exit(f"level_bench: {' '.join(cmd)} failed ({proc.returncode}):\n{err[-2000:]}")
    return out.splitlines()


def summary(lines):
    for line in reversed(lines):
        m = SUMMARY.search(line)
        if m:
            cpu = CPU.search(line)
            return {"fps": float(m[2]), "mean": float(m[3]), "median": float(m[4]), "p95": float(m[5]),
                    "max": float(m[6]), "cpu": float(cpu[1]) if cpu else 0.0, "line": line}
    return None


def median_of(results, key):
    return statistics.median(r[key] for r in results)


def measure_walk(args, label, lines, headless, data_dir):
    results = []
    for _ in range(args.runs):
        out = run(args.binary, lines, headless, args.cores, args.window, data_dir)
        s = summary(out)
        if not s:
            sys.exit(f"level_bench: no framestats line from {label}:\n" + "\n".join(out[-5:]))
        results.append(s)
    mode = "headless" if headless else f"window {args.window or '1280x800'}"
    print(f"{label:<12} {mode:<18} fps {median_of(results, 'fps'):8.1f}  frame mean {median_of(results, 'mean'):7.3f} ms"
          f"  p95 {median_of(results, 'p95'):7.3f}  max {median_of(results, 'max'):8.3f}"
          f"  main thread's cpu {median_of(results, 'cpu'):7.3f} ms")
    if args.verbose:
        for r in results:
            print("    " + r["line"])
    return results


def measure_peak(args, label, lines, headless, data_dir, prelude=None):
    # One process per figure so ru_maxrss is that process's own peak. `prelude`: a headless run
    # before each measured one (settings a player's earlier games would have saved).
    code = (
        "import os,resource,subprocess,sys;"
        "p=subprocess.run(sys.argv[1:],stdout=subprocess.DEVNULL,stderr=subprocess.DEVNULL,env=os.environ);"
        "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)"
    )
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("\n".join(lines) + "\n")
        script = f.name
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen")
    cmd = [args.binary, "--script", script, "--data-dir", data_dir]
    if headless:
        cmd.append("--headless")
    elif args.window:
        cmd += ["--window", args.window]
    if args.cores:
        env["LP_NUM_THREADS"] = str(core_count(args.cores))
        cmd = ["taskset", "-c", args.cores] + cmd
    peaks = []
    for _ in range(args.runs):
        if prelude:
            run(args.binary, prelude, True, "", "", data_dir)
        out = subprocess.run([sys.executable, "-c", code] + cmd, env=env, capture_output=True, text=True)
        peaks.append(int(out.stdout.strip() or 0))
    os.unlink(script)
    mode = "headless" if headless else "window"
    print(f"{label:<12} {mode:<18} peak memory {statistics.median(peaks) / 1024:7.1f} MB")


FRAME = re.compile(r"^frame (\d+) (\S+) ([\d.]+) ms")


def measure_load(args, level, headless, data_dir):
    menu, play, worst, loading, first = [], [], [], [], []
    for _ in range(args.runs):
        out = run(args.binary, load_script(level), headless, args.cores, args.window, data_dir)
        numbers = [line for line in out if re.fullmatch(r"[\d.]+", line.strip())]
        s = summary(out)
        if len(numbers) < 2 or not s:
            sys.exit("level_bench: unexpected load output:\n" + "\n".join(out[-6:]))
        menu.append(float(numbers[0]))
        play.append(float(numbers[1]))
        worst.append(s["max"])
        frames = [(m[2], float(m[3])) for m in (FRAME.match(line) for line in out) if m]
        loading.append(max((ms for scene, ms in frames if scene == "Loading"), default=0.0))
        first.append(next((ms for scene, ms in frames if scene == "Ingame_BK"), 0.0))
    mode = "headless" if headless else "window"
    print(f"level {level:<6} {mode:<18} launch->menu {statistics.median(menu):6.3f} s  PLAY->playable "
          f"{statistics.median(play):6.3f} s  longest frame from the loading page {statistics.median(worst):8.1f} ms"
          f"  (longest loading frame {statistics.median(loading):6.1f} ms, level's first {statistics.median(first):6.1f} ms)")


def common_args(doc, levels, cores):
    """The options every level benchmark takes."""
    ap = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--binary", default="build/release/dinostomp")
    ap.add_argument("--levels", default=levels)
    ap.add_argument("--cores", default=cores, help="taskset CPU list; '' for no pinning")
    ap.add_argument("--window", default="", help="window size WxH for windowed runs (default: the game's)")
    ap.add_argument("--frames", type=int, default=300, help="frames measured per walk")
    ap.add_argument("--runs", type=int, default=3, help="runs per figure (the median is printed)")
    ap.add_argument("--headless-only", action="store_true")
    ap.add_argument("--window-only", action="store_true")
    ap.add_argument("--verbose", action="store_true", help="print every run's framestats line")
    return ap


def modes_of(args):
    """Headless first, then windowed, as the options allow."""
    return [m for m in (True, False) if not (m and args.window_only) and not (not m and args.headless_only)]


def spawn_lines(groups):
    """`spawn` lines for (prefab, how many, distance ahead of the dinosaur, spread to the side) groups,
    each group spread evenly across its width in three staggered rows."""
    lines = []
    for prefab, count, ahead, spread in groups:
        for i in range(count):
            side = -spread / 2 + spread * (i + 0.5) / count
            lines.append(f"spawn {prefab} {ahead + 8.0 * (i % 3):.1f} {side:.1f}")
    return lines


def crowd_script(level, frames, extra, settle_frames):
    """The level walk with `extra` console lines run once the level is playing (after `clear 200`,
    which takes away what the level placed near the start), then `settle_frames` before measuring."""
    lines = walk_script(level, frames, False)
    at = lines.index("frames 60") + 1
    return lines[:at] + ["clear 200"] + extra + [f"frames {settle_frames}"] + lines[at:]


def crowd_main(doc, name, label, groups, prelude, settle_frames):
    """A benchmark that walks each level as it is and with `groups` spawned around the dinosaur
    (after the `prelude` lines), beside the Sample scene."""
    args = common_args(doc, "8", "0").parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"{name}: no binary at {args.binary}")
    levels = [int(x) for x in args.levels.split(",") if x]
    crowd = list(prelude) + spawn_lines(groups)
    with tempfile.TemporaryDirectory() as data_dir:
        # The very first launch offers the welcome gift instead of opening the menu; it is offered once.
        run(args.binary, ["frames 2"], True, "", "", data_dir)
        run(args.binary, load_script(levels[0]), True, "", "", data_dir)
        count = sum(n for _, n, _, _ in groups)
        print(f"binary {args.binary}, cores {args.cores or 'all'}, {args.runs} runs per figure (medians), {count} {label}")
        for headless in modes_of(args):
            measure_walk(args, "Sample", sample_script(args.frames), headless, data_dir)
            for level in levels:
                measure_walk(args, f"level {level}", crowd_script(level, args.frames, [], settle_frames), headless,
                             data_dir)
                measure_walk(args, f"{label} {level}", crowd_script(level, args.frames, crowd, settle_frames),
                             headless, data_dir)


def main():
    ap = common_args(__doc__, "1,8,15", "0,1")
    ap.add_argument("--only", choices=["walk", "battle", "memory", "load"], action="append")
    args = ap.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"level_bench: no binary at {args.binary} (build the release preset first)")
    levels = [int(x) for x in args.levels.split(",") if x]
    modes = modes_of(args)
    parts = args.only or ["walk", "battle", "memory", "load"]
    with tempfile.TemporaryDirectory() as data_dir:
        # A first run fills any per-level caches, as a player's second game would find them.
        # The very first launch offers the welcome gift instead of opening the menu; it is offered once.
        run(args.binary, ["frames 2"], True, "", "", data_dir)
        # Every level's navigation cache, so that no measured run builds one (a build's memory and
        # time would land in the first run's figures).
        for level in levels:
            run(args.binary, load_script(level), True, "", "", data_dir)
        print(f"binary {args.binary}, cores {args.cores or 'all'}, {args.runs} runs per figure (medians)")
        for headless in modes:
            if "walk" in parts or "battle" in parts:
                measure_walk(args, "Sample", sample_script(args.frames), headless, data_dir)
            for level in levels:
                if "walk" in parts:
                    measure_walk(args, f"level {level}", walk_script(level, args.frames, False), headless, data_dir)
                if "battle" in parts:
                    measure_walk(args, f"battle {level}", walk_script(level, args.frames, True), headless, data_dir)
            if "memory" in parts:
                measure_peak(args, "Sample", sample_script(args.frames), headless, data_dir)
                for level in levels:
                    measure_peak(args, f"level {level}", walk_script(level, args.frames, False), headless, data_dir)
                    measure_peak(args, f"battle {level}", walk_script(level, args.frames, True), headless, data_dir)
                    measure_peak(args, f"menu>lvl {level}", player_script(level, args.frames), headless, data_dir,
                                 player_prelude(level))
            if "load" in parts:
                for level in levels:
                    measure_load(args, level, headless, data_dir)


if __name__ == "__main__":
    main()
