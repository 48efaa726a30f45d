#!/usr/bin/env python3
"""The committed scenes and panels are what tools/scenegen makes.

    scenes_match.py SOURCE_ROOT

Runs the generator into a temporary folder and compares every file it
writes with the one under assets/, byte for byte; a difference names the
file and its first differing line. Then the comparison itself is tried on a
copy with one file changed, which it must refuse.
"""
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = sys.argv[1]
GENERATOR = os.path.join(ROOT, "tools", "scenegen", "make_scenes.py")


def generated_files(folder):
    for base, _, names in os.walk(folder):
        for name in sorted(names):
            yield os.path.relpath(os.path.join(base, name), folder)


def differences(generated, committed):
    found = []
    for rel in generated_files(generated):
        mine = os.path.join(committed, rel)
        if not os.path.isfile(mine):
            found.append(f"assets/{rel}: made by the generator but not committed")
            continue
        with open(os.path.join(generated, rel), encoding="utf-8") as f:
            want = f.read()
        with open(mine, encoding="utf-8") as f:
            have = f.read()
        if want == have:
            continue
        want_lines, have_lines = want.splitlines(), have.splitlines()
        line = next((i for i, (a, b) in enumerate(zip(want_lines, have_lines)) if a != b),
                    min(len(want_lines), len(have_lines)))
        found.append(f"assets/{rel}:{line + 1}: differs from what tools/scenegen makes "
                     f"(rerun python3 tools/scenegen/make_scenes.py and commit the result)")
    return found


def main():
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "generated")
        done = subprocess.run([sys.executable, GENERATOR, "--out", out], capture_output=True, text=True, check=False)
        if done.returncode != 0:
            print(f"FAILED: the generator stopped with {done.returncode}:\n{done.stdout}{done.stderr}")
            return 1
        if not list(generated_files(out)):
            print("FAILED: the generator wrote nothing")
            return 1
        failures = differences(out, os.path.join(ROOT, "assets"))
        compared = len(list(generated_files(out)))

        # The comparison must see a change: a copy of the output with one value altered.
        altered = os.path.join(folder, "altered")
        shutil.copytree(out, altered)
        victim = os.path.join(altered, "scenes", "main.json")
        with open(victim, encoding="utf-8") as f:
            text = f.read()
        with open(victim, "w", encoding="utf-8") as f:
            f.write(text.replace('"name"', '"Name"', 1))
        if not any("scenes/main.json" in d for d in differences(out, altered)):
            failures.append("the comparison did not notice a changed scenes/main.json")
    for failure in failures:
        print("FAILED:", failure)
    print(f"scenes: {compared} generated files compared with assets/, {len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
