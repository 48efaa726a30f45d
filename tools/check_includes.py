#!/usr/bin/env python3
"""Checks every #include of engine/, game/ and app/ against the layers.

    check_includes.py --source DIR --rules FILE [--stamp FILE]

The rules file (written by cmake/Layers.cmake from engine/CMakeLists.txt)
has lines of four kinds:

    topic scene: log math routine time   an engine topic and the topics it builds on
    layer game: engine game              what a layer may include
    forbid game: SDL SDL2/               header prefixes a layer may not include

A file of an engine topic may include its own topic and the topics it
declares; any other engine header, and any header of the game or the
programs, is an error. A game file may not include a program's header nor
SDL's. Quoted includes are read relative to the including file first, as
the compiler does, so "../ui/button.h" counts as engine/ui. Every error is
printed as FILE:LINE: why; the exit status is 1 when there is one. With
--stamp the file is touched on success (the build's record that it ran).
"""
import argparse
import os
import re
import sys

LAYERS = ("engine", "game", "app")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^">\n]+)[">]', re.M)
BLOCK_COMMENT = re.compile(r"/\*.*?\*/", re.S)


def read_rules(path):
    topics, layers, forbidden = {}, {}, {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            head, _, rest = line.partition(":")
            kind, _, name = head.partition(" ")
            values = rest.split()
            if kind == "topic":
                topics[name] = set(values)
            elif kind == "layer":
                layers[name] = set(values)
            elif kind == "forbid":
                forbidden[name] = values
            else:
                raise SystemExit(f"{path}:{number}: unknown rule '{line}'")
    return topics, layers, forbidden


def place(path):
    """(layer, topic) of a path relative to the source root; topic only for engine/."""
    parts = path.replace(os.sep, "/").split("/")
    if parts[0] not in LAYERS:
        return None, None
    topic = parts[1] if parts[0] == "engine" and len(parts) > 2 else None
    return parts[0], topic


def blank_comments(text):
    # Keeps the line numbers: a block comment becomes as many newlines.
    return BLOCK_COMMENT.sub(lambda m: "\n" * m.group(0).count("\n"), text)


def check_file(root, rel, rules):
    topics, layers, forbidden = rules
    layer, topic = place(rel)
    errors = []
    if layer == "engine" and topic is None:
        return [f"{rel}:1: lies directly under engine/; every engine file belongs to a topic folder"]
    if layer == "engine" and topic not in topics:
        return [f"{rel}:1: engine/{topic}/ is not a declared topic (engine/CMakeLists.txt)"]
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        text = blank_comments(f.read())
    for match in INCLUDE.finditer(text):
        line = text.count("\n", 0, match.start()) + 1
        quote, target = match.group(1), match.group(2).strip()
        where = f"{rel}:{line}: includes {target}"
        for prefix in forbidden.get(layer, []):
            if target.startswith(prefix):
                errors.append(f"{where}, but {layer}/ may not include {prefix} headers")
        resolved = target
        if quote == '"':
            beside = os.path.normpath(os.path.join(os.path.dirname(rel), target))
            if os.path.isfile(os.path.join(root, beside)):
                resolved = beside.replace(os.sep, "/")
        their_layer, their_topic = place(resolved)
        if their_layer is None:
            continue
        if their_layer not in layers.get(layer, set()):
            errors.append(f"{where}, but {layer}/ may not include {their_layer}/ (the layers go app -> game -> engine)")
            continue
        if their_layer != "engine" or their_topic is None:
            continue
        if their_topic not in topics:
            errors.append(f"{where}, but engine/{their_topic}/ is not a declared topic")
        elif layer == "engine" and their_topic != topic and their_topic not in topics[topic]:
            errors.append(f"{where}, but engine topic '{topic}' does not build on '{their_topic}' "
                          f"(declare it in engine/CMakeLists.txt if it should, unless '{their_topic}' "
                          f"builds on '{topic}': then move the shared piece down)")
    return errors


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, help="the source tree's root")
    parser.add_argument("--rules", required=True, help="the rules file cmake writes")
    parser.add_argument("--stamp", help="touched when every include keeps to the rules")
    args = parser.parse_args()
    rules = read_rules(args.rules)
    errors = []
    for layer in LAYERS:
        for folder, _, files in os.walk(os.path.join(args.source, layer)):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    rel = os.path.relpath(os.path.join(folder, name), args.source).replace(os.sep, "/")
                    errors.extend(check_file(args.source, rel, rules))
    for error in sorted(errors):
        print(error, file=sys.stderr)
    if errors:
        print(f"{len(errors)} include(s) break the layers (docs/architecture.md)", file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
