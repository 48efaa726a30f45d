#!/usr/bin/env python3
"""The layers hold: the include check refuses what crosses them, and the
configure step refuses topics that would need each other.

    layers_test.py SOURCE_ROOT CMAKE

Each case builds a small tree in a temporary folder and expects the check
(tools/check_includes.py) or a configure of a small project using
cmake/Layers.cmake to pass or to fail naming the fault.
"""
import os
import subprocess
import sys
import tempfile

ROOT, CMAKE = sys.argv[1], sys.argv[2]
CHECK = os.path.join(ROOT, "tools", "check_includes.py")

RULES = """\
topic math:
topic scene: math
topic ui: math scene
layer engine: engine
layer game: engine game
layer app: engine game app
forbid game: SDL SDL2/
"""

# The files every case starts from: a clean tree.
BASE = {
    "engine/math/math.h": "#pragma once\n",
    "engine/scene/node.h": '#pragma once\n#include "engine/math/math.h"\n',
    "engine/ui/widget.h": '#pragma once\n#include "engine/scene/node.h"\n#include "engine/math/math.h"\n',
    "engine/ui/widget.cpp": '#include "engine/ui/widget.h"\n#include "widget.h"\n#include <vector>\n',
    "game/core/main.cpp": '#include "engine/ui/widget.h"\n#include "game/core/main.h"\n',
    "game/core/main.h": "#pragma once\n",
    "app/main.cpp": '#include <SDL.h>\n#include "game/core/main.h"\n#include "app/flags.h"\n',
    "app/flags.h": "#pragma once\n",
}

# name, files added or replaced, what the error names (None: the check passes)
CHECK_CASES = [
    ("a clean tree passes", {}, None),
    ("a topic including a topic it does not build on",
     {"engine/scene/scene.cpp": '#include "engine/scene/node.h"\n#include "engine/ui/widget.h"\n'},
     "engine/scene/scene.cpp:2: includes engine/ui/widget.h, but engine topic 'scene' does not build on 'ui'"),
    ("the same through a relative path",
     {"engine/scene/scene.cpp": '#include "../ui/widget.h"\n'},
     "engine/scene/scene.cpp:1: includes ../ui/widget.h, but engine topic 'scene' does not build on 'ui'"),
    ("the same in angle brackets",
     {"engine/math/vec.h": "#pragma once\n#include <engine/scene/node.h>\n"},
     "engine/math/vec.h:2: includes engine/scene/node.h, but engine topic 'math' does not build on 'scene'"),
    ("a header of an undeclared topic",
     {"engine/ui/skin.h": '#pragma once\n#include "engine/theme/colours.h"\n'},
     "engine/ui/skin.h:2: includes engine/theme/colours.h, but engine/theme/ is not a declared topic"),
    ("a file in an undeclared topic folder",
     {"engine/theme/colours.h": "#pragma once\n"},
     "engine/theme/colours.h:1: engine/theme/ is not a declared topic"),
    ("the engine including the game",
     {"engine/ui/label.cpp": '#include "engine/ui/widget.h"\n#include "game/core/main.h"\n'},
     "engine/ui/label.cpp:2: includes game/core/main.h, but engine/ may not include game/"),
    ("the game including a program's header",
     {"game/core/main.cpp": '#include "app/flags.h"\n'},
     "game/core/main.cpp:1: includes app/flags.h, but game/ may not include app/"),
    ("the game including SDL",
     {"game/core/draw.cpp": "#include <SDL2/SDL_render.h>\n"},
     "game/core/draw.cpp:1: includes SDL2/SDL_render.h, but game/ may not include SDL2/ headers"),
    ("a stray include inside a block comment counts for nothing",
     {"engine/scene/scene.cpp": '/* once:\n#include "engine/ui/widget.h"\n*/\n#include "engine/scene/node.h"\n'},
     None),
    ("lines are counted past a block comment",
     {"engine/scene/scene.cpp": '/* a\n   b */\n#include "engine/ui/widget.h"\n'},
     "engine/scene/scene.cpp:3:"),
]


def write_tree(folder, files):
    for rel, text in files.items():
        path = os.path.join(folder, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def run_check(files):
    with tempfile.TemporaryDirectory() as folder:
        write_tree(folder, {**BASE, **files})
        rules = os.path.join(folder, "rules.txt")
        with open(rules, "w", encoding="utf-8") as f:
            f.write(RULES)
        stamp = os.path.join(folder, "stamp")
        done = subprocess.run([sys.executable, CHECK, "--source", folder, "--rules", rules, "--stamp", stamp],
                              capture_output=True, text=True, check=False)
        return done.returncode, done.stderr, os.path.exists(stamp)


PROJECT = """\
cmake_minimum_required(VERSION 3.25)
project(layers_case NONE)
include({root}/cmake/Layers.cmake)
add_library(marble_warnings INTERFACE)
{body}
marble_write_layer_rules()
"""

# name, topic declarations, folders under engine/, what the configure error says (None: it configures)
CONFIGURE_CASES = [
    ("topics declared bottom up configure",
     "marble_engine_topic(math)\nmarble_engine_topic(scene DEPS math)", ["math", "scene"], None),
    ("a topic building on one declared after it",
     "marble_engine_topic(scene DEPS math)\nmarble_engine_topic(math)", ["math", "scene"],
     "engine topic 'scene' builds on 'math', which is not a topic declared before it"),
    ("two topics needing each other",
     "marble_engine_topic(scene DEPS ui)\nmarble_engine_topic(ui DEPS scene)", ["scene", "ui"],
     "engine topic 'scene' builds on 'ui', which is not a topic declared before it"),
    ("a folder with no topic",
     "marble_engine_topic(math)", ["math", "theme"], "engine/theme/ is not a declared topic"),
]


def run_configure(body, folders):
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "src")
        for name in folders:
            write_tree(source, {f"engine/{name}/{name}.h": "#pragma once\n"})
        with open(os.path.join(source, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write(PROJECT.format(root=ROOT, body=body))
        done = subprocess.run([CMAKE, "-S", source, "-B", os.path.join(folder, "build")],
                              capture_output=True, text=True, check=False)
        return done.returncode, " ".join((done.stdout + done.stderr).split())


def main():
    failures = []
    for name, files, error in CHECK_CASES:
        status, output, stamped = run_check(files)
        if error is None and (status != 0 or not stamped):
            failures.append(f"check, {name}: expected to pass, got {status}:\n{output}")
        elif error is not None and (status != 1 or error not in output or stamped):
            failures.append(f"check, {name}: expected a failure naming\n  {error}\ngot {status}:\n{output}")
    for name, body, folders, error in CONFIGURE_CASES:
        status, output = run_configure(body, folders)
        if error is None and status != 0:
            failures.append(f"configure, {name}: expected to configure, got {status}:\n{output}")
        elif error is not None and (status == 0 or error not in output):
            failures.append(f"configure, {name}: expected a failure naming\n  {error}\ngot {status}:\n{output}")
    for failure in failures:
        print("FAILED:", failure)
    print(f"layers: {len(CHECK_CASES) + len(CONFIGURE_CASES) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
