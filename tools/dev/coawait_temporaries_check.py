#!/usr/bin/env python3
"""Lists co_await expressions that build a lambda with captures or a braced
temporary (`Options{...}`) inside the awaited expression.

The compiler this project builds with (GCC 12) destroys such a temporary
twice when the awaited call is a coroutine taking it by value: the captures'
shared pointers and strings lose a reference, which frees them under their
owners later. Build the argument (or the task) in a named variable first and
await that.

Usage: coawait_temporaries_check.py [DIR...]; exits 1 when something is found.
"""
import pathlib
import re
import sys

LAMBDA_WITH_CAPTURES = re.compile(r'\[\s*[^\]\s][^\]]*\]\s*(\([^)]*\))?\s*(mutable\s*)?(->\s*[\w:<>]+\s*)?\{')
BRACED_TEMPORARY = re.compile(r'\b([A-Z]\w*(?:::\w+)*)\{(?!\s*\})')


def strip(text):
    # Comments and literals out, lengths kept so line numbers hold.
    text = re.sub(r'//[^\n]*', lambda m: ' ' * len(m.group()), text)
    text = re.sub(r'/\*.*?\*/', lambda m: re.sub(r'[^\n]', ' ', m.group()), text, flags=re.S)
    text = re.sub(r'R"\((.*?)\)"', lambda m: re.sub(r'[^\n]', ' ', m.group()), text, flags=re.S)
    text = re.sub(r'"(\\.|[^"\\\n])*"', lambda m: '"' + ' ' * (len(m.group()) - 2) + '"', text)
    text = re.sub(r"'(\\.|[^'\\\n])'", "' '", text)
    return text


def awaited(text, start):
    # The expression after co_await up to its end: a ';' or a closing
    # bracket at depth 0.
    depth = 0
    i = start
    while i < len(text):
        c = text[i]
        if c in '([{':
            depth += 1
        elif c in ')]}':
            if depth == 0:
                break
            depth -= 1
        elif c in ';,' and depth == 0:
            break
        i += 1
    return text[start:i]


def check(path):
    text = strip(path.read_text(encoding='utf-8', errors='replace'))
    found = []
    for m in re.finditer(r'\bco_await\b', text):
        expr = awaited(text, m.end())
        if LAMBDA_WITH_CAPTURES.search(expr) or BRACED_TEMPORARY.search(expr):
            line = text.count('\n', 0, m.start()) + 1
            found.append('%s:%d: co_await %s' % (path, line, ' '.join(expr.split())[:100]))
    return found


def main(argv):
    roots = [pathlib.Path(a) for a in (argv or ['src'])]
    found = []
    for root in roots:
        for path in sorted(root.rglob('*.cpp')) + sorted(root.rglob('*.h')):
            found += check(path)
    for f in found:
        print(f)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
