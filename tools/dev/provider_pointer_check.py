#!/usr/bin/env python3
"""Lists plain pointers and references taken from a provider's temporary value.

ProviderContainer::read() and ProviderRef::watch() hand out a shared_ptr. For
an auto-dispose provider that holder is the only thing keeping the value: a
pointer or reference taken from the temporary (read(p).get(), *read(p))
dangles once the statement ends, and whatever keeps it (a page, a dialog's
coroutine) later reaches a freed object. A value is held as the shared_ptr
itself; a keep-alive provider's value, which the container keeps, is reached
through keptValue(), which refuses an auto-dispose provider.

Usage: provider_pointer_check.py [root ...]; exits 1 and lists the places.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
# read(...) or watch(...) with at most one level of parentheses inside.
CALL = r"\b(?:read|watch)\((?:[^()]|\([^()]*\))*\)"
PATTERNS = [
    (re.compile(CALL + r"\s*\.\s*get\s*\(\s*\)"), "a pointer from a temporary holder"),
    # A dereference stands where an expression starts (not a product).
    (re.compile(r"(?:^|[(,=?:!{]|\breturn)\s*\*\s*(?:\w+(?:\(\))?\s*(?:\.|->)\s*)*" + CALL),
     "a reference from a temporary holder"),
]


def findings(text):
    """(line number, what) for every place in `text`."""
    # Calls that run over two lines are joined first.
    joined = re.sub(r"\(\s*\n\s*", "(", text)
    out = []
    for number, line in enumerate(joined.splitlines(), 1):
        code = line.split("//", 1)[0]
        for pattern, what in PATTERNS:
            if pattern.search(code):
                out.append((number, what))
    return out


def main(roots):
    found = []
    for root in roots:
        for path in sorted(root.rglob("*.cpp")) + sorted(root.rglob("*.h")):
            for number, what in findings(path.read_text(encoding="utf-8")):
                found.append(f"{path}:{number}: {what}")
    for f in found:
        print(f)
    if found:
        print(f"{len(found)} place(s): hold the shared_ptr, or use keptValue() for a keep-alive provider")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main([pathlib.Path(a) for a in sys.argv[1:]] or [ROOT / "src"]))
