"""Reads the texts a script wrote with its "texts FILE" command and prints
every one shown in the wrong language: a Chinese character in the English
game, or an English word in the Chinese game. Exit 1 when there is one.

Usage: check_texts.py FILE en|zh
"""
import re
import sys

CJK = re.compile(r"[\u3000-\u303f\u3400-\u9fff\uff00-\uffef]")
# Latin letters a Chinese screen may show: multipliers (x2, x10) and counts
# (x50), the advert's tag, and the names of keys on a keyboard.
ALLOWED_LATIN = re.compile(r"\bx\d[\d,]*|\bx\b|\bAD\b|\b(Enter|Space|Tab|Esc|Escape|Alt|Shift)\b")
# Each language button names its language in that language.
AUTONYMS = ("/UI_Settings/Ch/Label", "/UI_Settings/En/Label")


def wrong_language(path, text, language):
    if path.endswith(AUTONYMS):
        return False
    if language == "en":
        return CJK.search(text) is not None
    rest = ALLOWED_LATIN.sub("", text.replace("\\n", " "))
    return re.search(r"[A-Za-z]{2,}", rest) is not None


def main():
    file, language = sys.argv[1], sys.argv[2]
    bad = set()
    shown = 0
    with open(file, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if not line or line.startswith("# "):
                continue
            path, _, text = line.partition("\t")
            shown += 1
            if wrong_language(path, text, language):
                bad.add(f"{path}\t{text}")
    for entry in sorted(bad):
        print(entry)
    if shown == 0:
        print("no texts were written")
        return 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
