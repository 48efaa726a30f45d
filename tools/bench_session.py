#!/usr/bin/env python3
"""Start-up, tick and first-frame figures of two builds of the program, side by side.

    python3 tools/bench_session.py BEFORE-BINARY AFTER-BINARY [--repetitions N]

Runs each figure of both programs alternately (so both see the same machine) and prints the
medians and their ratio (after / before):
  start-up     wall time of `--headless --frames 0` (flags, store, scene, the quit path)
  tick         (wall of `--headless --frames 60000` - start-up) / 60000
  first frame  "first frame after N ms" of a windowed run on SDL's dummy video driver
"""
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time


def run(binary, args, env=None):
    with tempfile.TemporaryDirectory() as data:
        started = time.perf_counter()
        subprocess.run([binary, *args, "--data-dir", data], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, env=env)
        wall = time.perf_counter() - started
        log = open(os.path.join(data, "marble.log"), encoding="utf-8", errors="replace").read()
    return wall, log


def first_frame_ms(binary):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    _, log = run(binary, ["--frames", "30"], env)
    return float(re.search(r"first frame after (\d+) ms", log).group(1))


def main():
    args = sys.argv[1:]
    reps = 11
    if "--repetitions" in args:
        i = args.index("--repetitions")
        reps = int(args[i + 1])
        del args[i:i + 2]
    before, after = args
    figures = {(name, which): [] for name in ("start-up", "tick", "first frame") for which in ("before", "after")}
    for _ in range(reps):
        for which, binary in (("before", before), ("after", after)):
            start, _ = run(binary, ["--headless", "--frames", "0"])
            ticks, _ = run(binary, ["--headless", "--frames", "60000"])
            figures[("start-up", which)].append(start * 1000)
            figures[("tick", which)].append((ticks - start) / 60000 * 1e6)
            figures[("first frame", which)].append(first_frame_ms(binary))
    units = {"start-up": "ms", "tick": "µs", "first frame": "ms"}
    print("| figure | before | after | ratio |")
    print("|---|---|---|---|")
    for name in ("start-up", "tick", "first frame"):
        b = statistics.median(figures[(name, "before")])
        a = statistics.median(figures[(name, "after")])
        print(f"| {name} | {b:.1f} {units[name]} | {a:.1f} {units[name]} | {a / b:.2f} |")
    print(f"\n_{reps} alternated repetitions, load {os.getloadavg()[0]:.1f} at the end._")


if __name__ == "__main__":
    main()
