#!/usr/bin/python3
"""The game's own default face: Noto Sans CJK JP (Regular and Bold, from Debian's
fonts-noto-cjk) cut down to the characters the game and its on-screen log can draw.

Characters kept:
  - every character of every string literal under src/ (the game's texts, the
    kit's log messages, the file names a log line may name);
  - every character of the data files under assets/text/;
  - printable ASCII, hiragana, katakana and the common Japanese punctuation (a
    log line can carry a system message or a file name).

usage: /usr/bin/python3 art/font_subset.py [assets folder]
Writes font/noto-sans-jp-regular.otf, font/noto-sans-jp-bold.otf and font/OFL.txt
into the assets folder. Deterministic: the fonts' time stamps are kept as they are.
"""
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
NOTO = pathlib.Path("/usr/share/fonts/opentype/noto")
FACES = [("NotoSansCJK-Regular.ttc", "noto-sans-jp-regular.otf"), ("NotoSansCJK-Bold.ttc", "noto-sans-jp-bold.otf")]
JP_INDEX = 0  # Noto Sans CJK JP in Debian's collections
COPYRIGHT_SOURCE = pathlib.Path("/usr/share/doc/fonts-noto-cjk/copyright")

ASCII = range(0x20, 0x7F)
HIRAGANA = range(0x3041, 0x3097)
KATAKANA = range(0x30A1, 0x30FF)  # with the long vowel mark and the middle dot
PUNCTUATION = "、。「」『』（）！？：・〜～…　"


def string_literals(text):
    """The contents of the C++ string literals of a source file, comments skipped."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            i = text.find("*/", i + 2)
            i = n if i < 0 else i + 2
        elif c == "'":  # a character literal: skip it whole
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c == '"':
            j = i + 1
            buf = []
            while j < n and text[j] != '"':
                if text[j] == "\\":
                    j += 2
                    continue
                buf.append(text[j])
                j += 1
            out.append("".join(buf))
            i = j + 1
        else:
            i += 1
    return out


def game_characters():
    chars = set()
    for path in sorted((ROOT / "src").rglob("*")):
        if path.suffix in (".cpp", ".h"):
            for lit in string_literals(path.read_text(encoding="utf-8")):
                chars.update(lit)
    for path in sorted((ROOT / "assets" / "text").rglob("*")):
        if path.is_file():
            chars.update(path.read_bytes().decode("utf-8", errors="ignore"))
    chars.update(map(chr, ASCII))
    chars.update(map(chr, HIRAGANA))
    chars.update(map(chr, KATAKANA))
    chars.update(PUNCTUATION)
    return sorted(ord(c) for c in chars if ord(c) >= 0x20 and not 0x7F <= ord(c) < 0xA0)


def licence_text(font):
    """The font's copyright notice and the SIL Open Font License, as Debian ships it."""
    notice = font["name"].getDebugName(0)
    lines = COPYRIGHT_SOURCE.read_text(encoding="utf-8").splitlines()
    start = lines.index("License: SIL-1.1", lines.index("License: SIL-1.1") + 1) + 1
    body = []
    for line in lines[start:]:
        if not line.startswith(" "):
            break
        body.append("" if line.strip() == "." else line[1:])
    return ("The fonts noto-sans-jp-regular.otf and noto-sans-jp-bold.otf are subsets of\n"
            "Noto Sans CJK JP Regular and Bold (Debian package fonts-noto-cjk), cut down to\n"
            "the characters the game draws by art/font_subset.py.\n\n" + notice + "\n\n" + "\n".join(body) + "\n")


def main():
    dest = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "assets").resolve() / "font"
    dest.mkdir(parents=True, exist_ok=True)
    codepoints = game_characters()
    options = subset.Options()
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6, 13, 14]  # names, copyright and licence
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.drop_tables += ["vhea", "vmtx", "VORG"]  # the game writes horizontally only
    licence = None
    for source, target in FACES:
        font = TTFont(NOTO / source, fontNumber=JP_INDEX, recalcTimestamp=False, lazy=False)
        sub = subset.Subsetter(options)
        sub.populate(unicodes=codepoints)
        sub.subset(font)
        font.save(dest / target, reorderTables=True)
        licence = licence or licence_text(font)
        print(f"font: {target}: {len(font.getGlyphOrder())} glyphs, {(dest / target).stat().st_size} bytes")
    (dest / "OFL.txt").write_text(licence, encoding="utf-8")
    print(f"font: {len(codepoints)} characters")


if __name__ == "__main__":
    main()
