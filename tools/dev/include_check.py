#!/usr/bin/env python3
"""Checks the `#include "..."` lines under src/ for the house rules:
  - no include runs upward: core -> shared -> features -> app, each layer may
    include only its own and the ones to its right;
  - inside features, no include runs up the order of the areas (AREAS, top
    first): an area includes only its own and the areas below it; every area
    under features/ must have its place in the order;
  - no circle between feature folders (features/x/a includes features/y/b and
    back, directly or over others, inside one area or across two); a feature is
    features/<area>/<feature>;
  - no circle between two files inside one feature, a file being a header and
    its .cpp together (x.h and x.cpp are one unit); a feature's <f>_providers.h
    declares its controllers ahead and only its .cpp includes them, so the
    controllers that read the providers close no circle.
A circle passes only while every include inside it is named in the exceptions
file; an entry whose include is gone or closes no circle any more fails too, so
the list stays the exact to-do. Upward includes have no exceptions.
Usage: tools/dev/include_check.py [src_root] [exceptions_file]"""
import os
import re
import sys

LAYERS = {"core": 0, "shared": 1, "features": 2, "app": 3}
# The areas of features/, top first: the composers (the home frame and the
# settings), then the features by what uses what, then the shared bases.
AREAS = ["home", "account", "voice", "social", "chat", "games", "store", "admin", "identity", "community"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def unit_of(path):
    """"features/social/dm/presentation/pages/dm_page.cpp" -> "features/social/dm/presentation/pages/dm_page".
    A feature's <f>_providers.cpp is a unit of its own: it builds every part of
    the feature and nothing includes it, while its header only declares."""
    if path.endswith("_providers.cpp"):
        return path
    return os.path.splitext(path)[0]


def feature_of(path):
    """"features/social/dm/presentation/x.h" -> "features/social/dm"."""
    parts = path.split("/")
    return "/".join(parts[:3]) if parts[0] == "features" and len(parts) > 3 else None


def read_includes(root):
    """Every (from, to) include edge between files under root, as paths relative to root."""
    files = []
    for dirpath, _, names in os.walk(root):
        for name in names:
            if name.endswith((".h", ".cpp")):
                files.append(os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/"))
    present = set(files)
    edges = []
    for path in sorted(files):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for line in f:
                m = INCLUDE.match(line)
                if m and m.group(1) in present:
                    edges.append((path, m.group(1)))
    return edges


def read_exceptions(path):
    """Lines "from -> to"; '#' starts a comment."""
    allowed = []
    if not path or not os.path.exists(path):
        return allowed
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            pieces = [p.strip() for p in line.split("->")]
            if len(pieces) != 2 or not all(pieces):
                raise SystemExit(f"{path}:{number}: expected 'from -> to', got {raw.strip()!r}")
            allowed.append((pieces[0], pieces[1]))
    return allowed


def circles(graph):
    """The strongly connected parts of more than one node (Tarjan), each sorted."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(node):
        # Iterative, so a long include chain cannot run out of recursion.
        work = [(node, iter(sorted(graph.get(node, ()))))]
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        while work:
            current, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[current] = min(low[current], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[current])
            if low[current] == index[current]:
                part = []
                while True:
                    top = stack.pop()
                    on_stack.discard(top)
                    part.append(top)
                    if top == current:
                        break
                if len(part) > 1:
                    found.append(sorted(part))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return sorted(found)


def knotted(edges, node_of, allowed, used, label):
    """Problems for each circle of the graph `node_of` draws over `edges`: every
    include inside a circle must be listed, and the listed ones are marked used."""
    graph, inside = {}, {}
    for edge in edges:
        nodes = node_of(*edge)
        if nodes:
            graph.setdefault(nodes[0], set()).add(nodes[1])
            inside.setdefault(nodes, []).append(edge)
    problems = []
    for part in circles(graph):
        members = set(part)
        unlisted = []
        for (a, b), includes in sorted(inside.items()):
            if a in members and b in members:
                for edge in includes:
                    if edge in allowed:
                        used.add(edge)
                    else:
                        unlisted.append(edge)
        if unlisted:
            problems.append(f"circle between {label}: " + " <-> ".join(part))
            problems.extend(f"    {a} -> {b}" for a, b in unlisted)
    return problems


def feature_pair(source, target):
    fa, fb = feature_of(source), feature_of(target)
    return (fa, fb) if fa and fb and fa != fb else None


def unit_pair(source, target):
    fa, fb = feature_of(source), feature_of(target)
    ua, ub = unit_of(source), unit_of(target)
    return (ua, ub) if fa and fa == fb and ua != ub else None


def area_of(path):
    """"features/chat/threads/x.h" -> "chat"; None outside features/<area>/<feature>/."""
    parts = path.split("/")
    return parts[1] if parts[0] == "features" and len(parts) > 3 else None


def area_problems(edges, areas):
    """Includes that run up the area order, and areas that have no place in it."""
    rank = {a: i for i, a in enumerate(areas)}
    problems, unplaced = [], set()
    for source, target in edges:
        a, b = area_of(source), area_of(target)
        for area in (a, b):
            if area is not None and area not in rank:
                unplaced.add(area)
        if a in rank and b in rank and rank[b] < rank[a]:
            problems.append(f"include up the areas ({a} is below {b}): {source} -> {target}")
    problems += [f"area without a place in the order: features/{a}" for a in sorted(unplaced)]
    return problems


def check(root, exceptions_path, areas=None):
    """`areas`: the order of the feature areas, top first; None checks no order."""
    edges = read_includes(root)
    listed = read_exceptions(exceptions_path)
    allowed, used = set(listed), set()
    problems = []

    for source, target in edges:
        a, b = LAYERS.get(source.split("/")[0]), LAYERS.get(target.split("/")[0])
        if a is not None and b is not None and b > a:
            problems.append(f"upward include: {source} -> {target}")

    if areas is not None:
        problems += area_problems(edges, areas)
    problems += knotted(edges, feature_pair, allowed, used, "features")
    problems += knotted(edges, unit_pair, allowed, used, "files")

    present = set(edges)
    for entry in listed:
        if entry not in present:
            problems.append(f"exception without its include, strike it: {entry[0]} -> {entry[1]}")
        elif entry not in used:
            problems.append(f"exception closes no circle any more, strike it: {entry[0]} -> {entry[1]}")
    return problems


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    root = argv[1] if len(argv) > 1 else os.path.join(here, "..", "..", "src")
    exceptions_path = argv[2] if len(argv) > 2 else os.path.join(here, "include_exceptions.txt")
    problems = check(os.path.abspath(root), exceptions_path, AREAS)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include problem(s)")
        return 1
    print("includes: no circles, no upward includes, the areas in order")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
