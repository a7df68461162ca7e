#!/usr/bin/env python3
"""Lists casts of a JSON double to an integer outside the JSON reader.

A float-to-integer cast of a value out of range is undefined, and a product
formed before it is checked wraps: a service "id" of 1e30 or an "expiresAt"
of 1e300 becomes whatever the machine makes of it. Every number read from a
reply goes through the bounded readers of src/core/json (boundedInt,
intNumber, wholeNumber, scaledInt, numberInt, clampedInt).

Exits 1 and lists the places when one is found.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
INTEGER = r"(?:qint64|qint32|qint16|quint64|quint32|quint16|int|long|long long|unsigned|uint|size_t|std::size_t|std::int64_t|int64_t)"
# static_cast<int>(... toDouble() ...) or a functional cast qint64(... toDouble() ...), on one line.
CAST = re.compile(r"(?:static_cast<" + INTEGER + r">|\b" + INTEGER + r")\s*\((?:[^;]*?)\btoDouble\(\)")
READER = ROOT / "src" / "core" / "json"


def places(root):
    for path in sorted(root.rglob("*.cpp")) + sorted(root.rglob("*.h")):
        if READER in path.parents:
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            if CAST.search(line):
                yield f"{path.relative_to(ROOT)}:{number}: {line.strip()}"


def main():
    found = list(places(ROOT / "src"))
    for p in found:
        print(p)
    if found:
        print(f"{len(found)} place(s): read the number with the bounded readers of core/json/json_read.h")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
