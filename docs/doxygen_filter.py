#!/usr/bin/env python3
"""Doxygen input filter: the public headers document themselves in plain
// comments, which Doxygen ignores. This filter shows Doxygen those comments
as documentation without touching the headers:

- a block of whole-line // comments directly above a declaration documents
  it (///); a block followed by a blank line (a section heading, a note on
  what follows) stays an ordinary comment, except the file's first block,
  which describes the file;
- a comment after code on its line (and the whole-line comments that
  continue it at the same column) documents that member (///<).
"""

import re
import sys

WHOLE_LINE = re.compile(r"^(\s*)//(?!/)\s?(.*)$")
TRAILING = re.compile(r"^(.*?\S.*?)(\s+)//(?!/)\s?(.*)$")


def filtered(lines: list[str]) -> list[str]:
    out = list(lines)
    i = 0
    first_block = True
    trailing_column = None
    while i < len(lines):
        whole = WHOLE_LINE.match(lines[i])
        if whole and trailing_column is not None and len(whole[1]) == trailing_column:
            out[i] = f"{whole[1]}///< {whole[2]}"
            i += 1
            continue
        trailing_column = None
        if whole:
            end = i
            while end < len(lines) and WHOLE_LINE.match(lines[end]):
                end += 1
            follows_code = end < len(lines) and lines[end].strip() != ""
            if first_block:
                # The file's description.
                out[i:end] = [f"{m[1]}/// {m[2]}" for m in map(WHOLE_LINE.match, lines[i:end])]
                out[i] = "/// \\file\n" + out[i]
            elif follows_code:
                out[i:end] = [f"{m[1]}/// {m[2]}" for m in map(WHOLE_LINE.match, lines[i:end])]
            first_block = False
            i = end
            continue
        if lines[i].strip():
            first_block = False
        trailing = TRAILING.match(lines[i])
        if trailing and '"' not in trailing[1]:
            out[i] = f"{trailing[1]}{trailing[2]}///< {trailing[3]}"
            trailing_column = len(trailing[1]) + len(trailing[2])
        i += 1
    return out


if __name__ == "__main__":
    with open(sys.argv[1], encoding="utf-8") as source:
        lines = source.read().split("\n")
    sys.stdout.write("\n".join(filtered(lines)))
