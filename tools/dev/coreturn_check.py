#!/usr/bin/env python3
"""Lists coroutines that hand a kept value to co_return.

The task promise takes what co_return names through a forwarding overload
and moves from it, even when it is an lvalue. A member, or a field reached
through a pointer, handed over as it stands is left empty for the next
reader: a cached picture, a friend list, a call's credentials. Such values
go out as std::as_const(...), which the promise copies.

Exits 1 and lists the places when one is found.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
# A trailing-underscore member, or anything reached through "->".
KEPT = re.compile(r"\bco_return\s+((?:this->)?[A-Za-z_]\w*_(?:\.\w+)*|[A-Za-z_][\w.]*->[\w.>-]+)\s*;")


def places(root):
    for path in sorted(root.rglob("*.cpp")) + sorted(root.rglob("*.h")):
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            for match in KEPT.finditer(line):
                yield f"{path.relative_to(ROOT)}:{number}: co_return {match.group(1)} moves from a kept value"


def main():
    found = [p for folder in ("src", "tools", "tests") for p in places(ROOT / folder)]
    for p in found:
        print(p)
    if found:
        print(f"{len(found)} place(s): write co_return std::as_const(...)")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
