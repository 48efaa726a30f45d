#!/usr/bin/env python3
"""Prints every character the game can show, for packing the font the page carries.

    font_text.py OUT_FILE FOLDER...

Reads every text file under the folders (the data tables, the scene data, the
game's sources) and adds printable ASCII, the full-width forms and the words
Chinese dates use for the parts of the day (凌晨, 早上, 上午, 中午, 下午, 晚上). The font is cut
down to these characters, so a text outside them would show missing-glyph
boxes: the browser tests check every table's text against the packed font.
"""
import pathlib
import sys

EXTRA = "".join(chr(c) for c in range(0x20, 0x7F)) + "".join(chr(c) for c in range(0xFF01, 0xFF5F))
EXTRA += "凌晨早上上午中午下午晚上半夜年月日時分秒星期一二三四五六七八九十零○、。「」『』《》〈〉…—·．，：；！？（）【】～￥"
TEXT_SUFFIXES = {".json", ".xml", ".txt", ".cpp", ".h", ".scene", ".csv"}


def main():
    out = pathlib.Path(sys.argv[1])
    chars = set(EXTRA)
    for folder in sys.argv[2:]:
        for path in sorted(pathlib.Path(folder).rglob("*")):
            if path.is_file() and path.suffix in TEXT_SUFFIXES:
                chars.update(path.read_text(encoding="utf-8", errors="ignore"))
    text = "".join(sorted(c for c in chars if c.isprintable() or c == " "))
    new = text.encode("utf-8")
    if not out.exists() or out.read_bytes() != new:
        out.write_bytes(new)


if __name__ == "__main__":
    main()
