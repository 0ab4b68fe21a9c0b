#!/usr/bin/env python3
"""Prints every character the game can show: the text of the assets' JSON files, the string
literals of the sources, and printable ASCII (numbers and names are formatted at run time).
The browser build cuts its fonts down to these: the full emoji font alone is many megabytes."""
import json
import pathlib
import re
import sys


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from strings(item)
    elif isinstance(value, list):
        for item in value:
            yield from strings(item)


def main(assets, sources, out):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in sorted(pathlib.Path(assets).rglob("*.json")):
        for text in strings(json.loads(path.read_text(encoding="utf-8"))):
            chars.update(text)
    # Plain and raw literals alike: only their characters matter, not their escapes.
    literal = re.compile(r'"(?:[^"\\\n]|\\.)*"')
    for path in sorted(pathlib.Path(sources).rglob("*")):
        if path.suffix in (".cpp", ".h"):
            for match in literal.finditer(path.read_text(encoding="utf-8")):
                chars.update(match.group(0))
    chars.discard("\n")
    pathlib.Path(out).write_text("".join(sorted(chars)), encoding="utf-8")


if __name__ == "__main__":
    main(*sys.argv[1:4])
