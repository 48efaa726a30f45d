#!/usr/bin/env python3
"""Runs every benchmark with its bare-library peer in the same run and
rewrites the tables of docs/benchmarks.md.

    python3 tools/bench_report.py BUILD_DIR [--repetitions N] [--min-time S] [--no-write] [--program-only]
    python3 tools/bench_report.py BUILD_DIR --first-present [--repetitions N]
                                  (only the first window present and its peer, printed)

bench/peers.tsv names each benchmark's peer (or why it has none) and its
goal. Google Benchmark runs them all in one process, each repeated N times
with the repetitions of all benchmarks interleaved in random order, so a
benchmark and its peer see the same machine; the table shows the median of
each, and the ratio of the two medians. The program's own figures (self-play,
a script with screenshots) come from runs of marble, alternated the same way.
"""
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
PEERS = os.path.join(ROOT, "bench", "peers.tsv")
DOC = os.path.join(ROOT, "docs", "benchmarks.md")


def read_peers():
    rows = []
    with open(PEERS, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            section, name, peer, goal, note = line.split("\t")
            rows.append({"section": section, "name": name, "peer": None if peer == "-" else peer,
                         "goal": None if goal == "-" else float(goal), "note": note})
    return rows


def run_benchmarks(build, repetitions, min_time):
    out = os.path.join(build, "results.json")
    cmd = [os.path.join(build, "bench", "marble_bench"), f"--benchmark_repetitions={repetitions}",
           "--benchmark_enable_random_interleaving=true", f"--benchmark_min_time={min_time}",
           "--benchmark_report_aggregates_only=true", f"--benchmark_out={out}", "--benchmark_out_format=json"]
    print("running:", " ".join(cmd), flush=True)
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    with open(out, encoding="utf-8") as f:
        data = json.load(f)
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    medians = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") == "median" and b.get("run_type") == "aggregate":
            medians[b["run_name"]] = b["real_time"] * scale[b["time_unit"]]  # microseconds
    return medians, data.get("context", {})


def timed(cmd):
    start = time.monotonic()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.monotonic() - start) * 1e6


def bets_per_second(cmd):
    text = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    return float(re.search(r"([0-9.]+) bets per second", text).group(1))


def side_by_side(cmds, bets):
    """Starts every command at once; `bets` (all of them together) over the
    wall time from the first start to the last end, as --jobs is timed."""
    start = time.monotonic()
    procs = [subprocess.Popen(c, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) for c in cmds]
    for p in procs:
        if p.wait() != 0:
            raise subprocess.CalledProcessError(p.returncode, p.args)
    return bets / (time.monotonic() - start)


# The launcher's picture, the main screen's first frame (both in the game's
# log) and the bare window's present (on its stdout).
LAUNCH_PICTURE = r"launch picture after \d+ ms \(steady clock ([0-9.]+) s"
MAIN_SCREEN = r"first frame after \d+ ms \(steady clock ([0-9.]+) s"
BARE_PRESENT = r"presented at ([0-9.]+) s"


def first_present(cmd, env, log=None, patterns=(BARE_PRESENT,)):
    """Microseconds from starting `cmd` to each picture of `patterns`: the
    steady-clock reading the program reports at that present (on stdout, or
    in the log file `log`) against the same clock read just before the start."""
    start = time.monotonic()
    out = subprocess.run(cmd, check=True, capture_output=True, text=True, env=env).stdout
    if log is not None:
        with open(log, encoding="utf-8", errors="replace") as f:
            out = f.read()
    return [(float(re.findall(p, out)[-1]) - start) * 1e6 for p in patterns]


def one_core():
    """The core the single-core figures are pinned to: the last one this process may use."""
    return max(os.sched_getaffinity(0))


def first_presents(build, repetitions, tmp, figures):
    """The first window present of the game and of the bare SDL2 window, alternated."""
    marble = os.path.join(build, "app", "marble-machine")
    window = os.path.join(build, "bench", "marble_bare_window")
    # The first window present, on SDL's dummy video driver (software drawing) and on its offscreen
    # one (OpenGL through EGL, Mesa here), beside a bare SDL2 window of the same size and flags
    # presenting once. The game plays a returning player: its folder has been used once.
    # The same on one core (taskset -c K) moves less on a busy machine.
    pin = ["taskset", "-c", str(one_core())]
    for driver, suffix, prefix in (("dummy", "", []), ("dummy", "-one-core", pin), ("offscreen", "-gl", [])):
        env = dict(os.environ, SDL_VIDEODRIVER=driver, SDL_AUDIODRIVER="dummy")
        folder = os.path.join(tmp, f"window{suffix}")
        game = prefix + [marble, "--frames", "1", "--window-size", "720x1280", "--data-dir", folder]
        bare = prefix + [window, "720", "1280"]
        try:
            subprocess.run(game, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
            subprocess.run(bare, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        except subprocess.CalledProcessError:
            print(f"no first-present figures on SDL's {driver} video driver: it does not open here")
            continue
        for r in range(repetitions):
            log = os.path.join(folder, "marble.log")
            runs = [((f"program:first-present{suffix}", f"program:first-present-main{suffix}"),
                     lambda: first_present(game, env, log, (LAUNCH_PICTURE, MAIN_SCREEN))),
                    ((f"program:first-present{suffix}-bare",), lambda: first_present(bare, env))]
            if r % 2:
                runs.reverse()
            for names, run in runs:
                for name, value in zip(names, run()):
                    figures[name].append(value)


def run_program(build, repetitions):
    marble = os.path.join(build, "app", "marble-machine")
    dump = os.path.join(build, "bench", "marble_board_dump")
    bare = os.path.join(build, "bench", "marble_bare_selfplay")
    stock = os.path.join(build, "bench", "marble_bare_selfplay_stock")
    cores = len(os.sched_getaffinity(0))
    core = str(one_core())
    pin = ["taskset", "-c", core]
    names = ("program:first-present", "program:first-present-main", "program:first-present-bare",
             "program:first-present-one-core", "program:first-present-main-one-core",
             "program:first-present-one-core-bare", "program:first-present-gl", "program:first-present-main-gl",
             "program:first-present-gl-bare",
             "program:script-10-screenshots", "program:script-no-screenshot",
             "program:script-10-screenshots-one-core", "program:script-no-screenshot-one-core",
             "program:selfplay", "program:selfplay-bare-stock", "program:selfplay-bare",
             "program:selfplay-memory-folder", "program:selfplay-bare-stock-memory-folder",
             "program:selfplay-bare-memory-folder",
             "program:selfplay-jobs", "program:selfplay-bare-jobs")
    figures = {name: [] for name in names}
    bets = 1500
    shm = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None
    with tempfile.TemporaryDirectory(prefix="marble-bench-") as tmp, \
            tempfile.TemporaryDirectory(prefix="marble-bench-", dir=shm) as in_memory:
        memory = in_memory if shm else None
        shots = os.path.join(tmp, "shots.txt")
        plain = os.path.join(tmp, "plain.txt")
        with open(shots, "w") as f:
            f.writelines(f"wait 60\nscreenshot {tmp}/shot{i}.png\n" for i in range(10))
        with open(plain, "w") as f:
            f.writelines("wait 60\n" for _ in range(10))
        board = os.path.join(tmp, "board1.txt")
        subprocess.run([dump, "1", board], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        first_presents(build, repetitions, tmp, figures)
        for r in range(repetitions):
            order = [("program:script-10-screenshots", shots, []), ("program:script-no-screenshot", plain, []),
                     ("program:script-10-screenshots-one-core", shots, pin),
                     ("program:script-no-screenshot-one-core", plain, pin)]
            if r % 2:
                order.reverse()
            for name, script, prefix in order:
                figures[name].append(timed(prefix + [marble, "--headless", "--script", script, "--data-dir",
                                                     os.path.join(tmp, f"{name[8:]}{r}")]))
        # Self-play on one core, as microseconds a bet, beside the bare peers on the same core. Each
        # run has a fresh data folder on the same disk: the peers save the record there as the game does.
        for r in range(max(3, repetitions // 2)):
            seed = str(r + 1)
            runs = [("program:selfplay", pin + [marble, "--headless", "--autoplay", str(bets), "--stage", "1",
                                                "--seed", seed, "--data-dir", os.path.join(tmp, f"play{r}")]),
                    ("program:selfplay-bare-stock", pin + [stock, board, str(bets), seed,
                                                           os.path.join(tmp, f"bare-stock{r}")]),
                    ("program:selfplay-bare", pin + [bare, board, str(bets), seed, os.path.join(tmp, f"bare{r}")])]
            if memory:
                # The same runs with their data folders in memory: the saves' syncs cost nothing there,
                # so these rows show the work itself; the rows above are what a player's disk sees.
                runs += [("program:selfplay-memory-folder",
                          pin + [marble, "--headless", "--autoplay", str(bets), "--stage", "1", "--seed", seed,
                                 "--data-dir", os.path.join(memory, f"play{r}")]),
                         ("program:selfplay-bare-stock-memory-folder",
                          pin + [stock, board, str(bets), seed, os.path.join(memory, f"bare-stock{r}")]),
                         ("program:selfplay-bare-memory-folder",
                          pin + [bare, board, str(bets), seed, os.path.join(memory, f"bare{r}")])]
            if r % 2:
                runs.reverse()
            for name, cmd in runs:
                figures[name].append(1e6 / bets_per_second(cmd))
            jobs = [("program:selfplay-jobs",
                     lambda: side_by_side([[marble, "--headless", "--autoplay", str(1000 * cores), "--jobs",
                                            str(cores), "--stage", "1", "--seed", str(100 * r + 1),
                                            "--data-dir", os.path.join(tmp, f"jobs{r}")]], 1000 * cores)),
                    ("program:selfplay-bare-jobs",
                     lambda: side_by_side([[bare, board, "1000", str(100 * r + j + 1),
                                            os.path.join(tmp, f"bare-jobs{r}", f"job-{j + 1}")]
                                           for j in range(cores)], 1000 * cores))]
            if r % 2:
                jobs.reverse()
            for name, run in jobs:
                figures[name].append(1e6 / run())
    medians = {name: statistics.median(values) for name, values in figures.items() if values}
    return medians, cores


def show_time(us):
    """Three significant figures in the largest unit that keeps the number at 1 or more."""
    if us is None:
        return "n/a"
    for unit, size in (("s", 1e6), ("ms", 1e3), ("µs", 1.0), ("ns", 1e-3)):
        if us >= size or unit == "ns":
            v = us / size
            return f"{v:.2f} {unit}" if v < 10 else f"{v:.1f} {unit}" if v < 100 else f"{v:.0f} {unit}"
    return "n/a"


def table(rows, medians, cores):
    lines = ["| benchmark | median | peer | peer median | ratio | goal | what |",
             "|---|---|---|---|---|---|---|"]
    for row in rows:
        name, peer = row["name"], row["peer"]
        own = medians.get(name)
        if name.startswith("program:selfplay") and own is not None:
            shown = f"{show_time(own)} a bet ({1e6 / own:,.0f} bets/s)"
        else:
            shown = show_time(own)
        peer_median = medians.get(peer) if peer else None
        ratio = own / peer_median if own is not None and peer_median else None
        goal = row["goal"]
        if goal is None:
            goal_text = ""
        elif ratio is None:
            goal_text = f"≤ {goal:g}"
        else:
            goal_text = f"≤ {goal:g} {'met' if ratio <= goal else 'not met'}"
        lines.append("| `{}` | {} | {} | {} | {} | {} | {} |".format(
            name, shown, f"`{peer}`" if peer else "none",
            (f"{show_time(peer_median)} a bet ({1e6 / peer_median:,.0f} bets/s)"
             if peer_median and peer.startswith("program:selfplay") else show_time(peer_median)) if peer else "",
            f"{ratio:.2f}" if ratio is not None else "", goal_text, row["note"]))
    return "\n".join(lines)


def rewrite(doc_text, sections, stamp):
    def replace(match):
        section = match.group(1)
        if section not in sections:
            return match.group(0)
        return f"<!-- bench:{section} -->\n{sections[section]}\n{stamp}\n<!-- /bench -->"
    return re.sub(r"<!-- bench:(\w+) -->.*?<!-- /bench -->", replace, doc_text, flags=re.S)


def main(argv):
    args = list(argv)
    if not args or args[0].startswith("-"):
        print(__doc__)
        return 2
    build = args.pop(0)
    repetitions, min_time, write, only_window, program_only = 9, 0.1, True, False, False
    while args:
        a = args.pop(0)
        if a == "--first-present":
            only_window = True
        elif a == "--repetitions":
            repetitions = int(args.pop(0))
        elif a == "--min-time":
            min_time = float(args.pop(0))
        elif a == "--no-write":
            write = False
        elif a == "--program-only":
            program_only = True
        else:
            print(f"bench_report: unknown argument {a}", file=sys.stderr)
            return 2
    rows = read_peers()
    if only_window:
        figures = {f"program:first-present{kind}{suffix}": [] for suffix in ("", "-one-core", "-gl")
                   for kind in ("", "-main")}
        figures.update({f"program:first-present{suffix}-bare": [] for suffix in ("", "-one-core", "-gl")})
        with tempfile.TemporaryDirectory(prefix="marble-bench-") as tmp:
            first_presents(build, repetitions, tmp, figures)
        medians = {name: statistics.median(values) for name, values in figures.items() if values}
        print(table([r for r in rows if r["name"] in figures], medians, len(os.sched_getaffinity(0))))
        print(f"\n_medians of {repetitions} alternated repetitions, load {os.getloadavg()[0]:.1f} at the end._")
        return 0
    if program_only:
        # Only the program's own figures: the tables of the benchmarks stay as they are.
        rows = [r for r in rows if r["section"] == "program"]
        medians, context = {}, {"load_avg": [os.getloadavg()[0]]}
    else:
        medians, context = run_benchmarks(build, repetitions, min_time)
    program, cores = run_program(build, repetitions)
    medians.update(program)
    missing = [r["name"] for r in rows if r["name"] not in medians] + \
              [r["peer"] for r in rows if r["peer"] and r["peer"] not in medians]
    unlisted = sorted(n for n in medians if n not in {r["name"] for r in rows} | {r["peer"] for r in rows})
    sections = {}
    for row in rows:
        sections.setdefault(row["section"], []).append(row)
    tables = {s: table(r, medians, cores) for s, r in sections.items()}
    if program_only:
        stamp = (f"\n_{time.strftime('%Y-%m-%d')}, {os.cpu_count()} cores, {cores} of them for the run, load "
                 f"{context['load_avg'][0]:.1f} at the start; medians of {repetitions} interleaved repetitions "
                 f"(`bash tools/bench.sh --report --program-only`)._")
    else:
        stamp = None
    stamp = stamp or (f"\n_{time.strftime('%Y-%m-%d')}, {context.get('num_cpus', cores)} cores at "
             f"{context.get('mhz_per_cpu', '?')} MHz, load {context.get('load_avg', ['?'])[0]:.1f} at the start; "
             f"medians of {repetitions} interleaved repetitions (`bash tools/bench.sh --report`)._")
    for s in sections:
        print(f"\n## {s}\n{tables[s]}")
    if missing:
        print("\nnot measured (renamed or gone?):", ", ".join(sorted(set(missing))))
    if unlisted:
        print("\nnot in bench/peers.tsv (give each a peer or say why not):", ", ".join(unlisted))
    if write:
        with open(DOC, encoding="utf-8") as f:
            text = f.read()
        new = rewrite(text, tables, stamp)
        absent = [s for s in sections if f"<!-- bench:{s} -->" not in text]
        if absent:
            print("\ndocs/benchmarks.md has no table marker for:", ", ".join(absent), file=sys.stderr)
        with open(DOC, "w", encoding="utf-8") as f:
            f.write(new)
        print(f"\nrewrote the tables of {os.path.relpath(DOC, ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
