#!/usr/bin/env python3
"""Prints every character the game can show, for packing the font the page carries.

    font_text.py OUT_FILE FOLDER...

Reads every text file under the folders (the data tables, the scene data, the
game's sources) and adds printable ASCII, Latin-1 and Latin Extended-A, the
general and CJK punctuation, the full-width forms, the words Chinese dates use
for the parts of the day (凌晨, 早上, 上午, 中午, 下午, 晚上), and every character
of Big5's first level: the 5,401 common hanzi (Taiwan's list of characters in
everyday use) and Big5's 408 symbols. A live update of the string table can
bring text the tables do not have today; with this set the packed font draws
any common Traditional Chinese text (about 1.1 MB instead of 0.14). A
character outside it shows the font's box, and the game logs it once ("the
font has no glyph for U+...").
"""
import pathlib
import sys
import unicodedata

EXTRA = "".join(chr(c) for c in range(0x20, 0x7F)) + "".join(chr(c) for c in range(0xFF01, 0xFF5F))
EXTRA += "凌晨早上上午中午下午晚上半夜年月日時分秒星期一二三四五六七八九十零○、。「」『』《》〈〉…—·．，：；！？（）【】～￥"
EXTRA += "".join(chr(c) for c in range(0xA0, 0x180))  # Latin-1 and Latin Extended-A
EXTRA += "".join(chr(c) for c in range(0x2010, 0x2060))  # general punctuation
EXTRA += "".join(chr(c) for c in range(0x3000, 0x3040))  # CJK symbols and punctuation
TEXT_SUFFIXES = {".json", ".xml", ".txt", ".cpp", ".h", ".scene", ".csv"}


def big5_level_one():
    """Big5's symbols (lead bytes A1 to A3, up to A3BF) and its common hanzi
    (A440 to C67E), through Python's own big5 codec."""
    chars = []
    for lead in range(0xA1, 0xC7):
        for first, last in ((0x40, 0x7E), (0xA1, 0xFE)):
            for trail in range(first, last + 1):
                code = lead << 8 | trail
                if 0xA3C0 <= code <= 0xA43F or code > 0xC67E:
                    continue  # unassigned, then the rarely used characters of the second level
                try:
                    chars.append(bytes([lead, trail]).decode("big5"))
                except UnicodeDecodeError:
                    pass
    return chars


def drawn(c):
    """Whether a character is drawn with a glyph: the printable ones and the
    spaces (the no-break and the ideographic ones too), not controls."""
    return c.isprintable() or unicodedata.category(c) == "Zs"


def main():
    out = pathlib.Path(sys.argv[1])
    chars = set(EXTRA) | set(big5_level_one())
    for folder in sys.argv[2:]:
        for path in sorted(pathlib.Path(folder).rglob("*")):
            if path.is_file() and path.suffix in TEXT_SUFFIXES:
                chars.update(path.read_text(encoding="utf-8", errors="ignore"))
    text = "".join(sorted(c for c in chars if drawn(c)))
    new = text.encode("utf-8")
    if not out.exists() or out.read_bytes() != new:
        out.write_bytes(new)


if __name__ == "__main__":
    main()
