#!/usr/bin/env python3
"""Cases for include_check.py over small trees written to a temporary folder."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import include_check  # noqa: E402


class IncludeCheckTest(unittest.TestCase):
    def check(self, files, exceptions="", areas=None):
        """`files`: path under src -> the paths it includes."""
        with tempfile.TemporaryDirectory() as root:
            for path, includes in files.items():
                full = os.path.join(root, "src", path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w") as f:
                    f.write("#pragma once\n#include <QString>\n")
                    f.writelines(f'#include "{i}"\n' for i in includes)
            listed = os.path.join(root, "exceptions.txt")
            with open(listed, "w") as f:
                f.write(exceptions)
            return include_check.check(os.path.join(root, "src"), listed, areas)

    def test_layers_include_only_their_own_and_the_ones_below(self):
        cases = [
            ("shared/w.cpp", "core/c.h", False),
            ("features/x/a/p.cpp", "shared/w.h", False),
            ("app/m.cpp", "features/x/a/p.h", False),
            ("core/c.cpp", "shared/w.h", True),
            ("shared/w.cpp", "features/x/a/p.h", True),
            ("features/x/a/p.cpp", "app/m.h", True),
            ("core/c.cpp", "app/m.h", True),
        ]
        for source, target, fails in cases:
            with self.subTest(source=source, target=target):
                problems = self.check({source: [target], target: []})
                self.assertEqual(problems, [f"upward include: {source} -> {target}"] if fails else [])

    def test_an_area_includes_only_its_own_and_the_areas_below_it(self):
        order = ["top", "middle", "base"]
        cases = [
            ("features/top/a/p.cpp", "features/middle/b/q.h", []),
            ("features/top/a/p.cpp", "features/base/c/r.h", []),
            ("features/middle/b/q.cpp", "features/middle/d/s.h", []),
            ("features/base/c/r.cpp", "features/middle/b/q.h",
             ["include up the areas (base is below middle): features/base/c/r.cpp -> features/middle/b/q.h"]),
            ("features/middle/b/q.cpp", "features/top/a/p.h",
             ["include up the areas (middle is below top): features/middle/b/q.cpp -> features/top/a/p.h"]),
            ("features/top/a/p.cpp", "features/loose/e/t.h", ["area without a place in the order: features/loose"]),
        ]
        for source, target, expected in cases:
            with self.subTest(source=source, target=target):
                self.assertEqual(self.check({source: [target], target: []}, areas=order), expected)
        # A listed include is no licence for an area's order: only circles have exceptions.
        upward = {"features/base/c/r.cpp": ["features/top/a/p.h"], "features/top/a/p.h": []}
        self.assertIn("include up the areas (base is below top): features/base/c/r.cpp -> features/top/a/p.h",
                      self.check(upward, "features/base/c/r.cpp -> features/top/a/p.h\n", areas=order))

    def test_the_tree_itself_places_every_area(self):
        src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "features")
        self.assertEqual(sorted(os.listdir(src)), sorted(include_check.AREAS))

    def test_a_circle_between_features_fails_directly_or_over_others(self):
        one_way = {"features/x/a/x.cpp": ["features/y/b/y.h"], "features/y/b/y.h": []}
        self.assertEqual(self.check(one_way), [])
        back = {"features/x/a/x.cpp": ["features/y/b/y.h"], "features/y/b/y.cpp": ["features/x/a/x.h"],
                "features/x/a/x.h": [], "features/y/b/y.h": []}
        self.assertIn("circle between features: features/x/a <-> features/y/b", self.check(back))
        ring = {"features/x/a/x.cpp": ["features/y/b/y.h"], "features/y/b/y.cpp": ["features/y/c/z.h"],
                "features/y/c/z.cpp": ["features/x/a/x.h"], "features/x/a/x.h": [], "features/y/b/y.h": [],
                "features/y/c/z.h": []}
        self.assertIn("circle between features: features/x/a <-> features/y/b <-> features/y/c", self.check(ring))

    def test_two_files_of_a_feature_that_include_each_other_fail_but_the_wiring_does_not(self):
        knot = {"features/z/d/pages/inbox.cpp": ["features/z/d/views/results.h"],
                "features/z/d/views/results.cpp": ["features/z/d/pages/inbox.h"],
                "features/z/d/pages/inbox.h": [], "features/z/d/views/results.h": []}
        self.assertIn("circle between files: features/z/d/pages/inbox <-> features/z/d/views/results", self.check(knot))
        # The wiring's header declares the controller ahead; only its .cpp builds it.
        wiring = {"features/z/d/d_providers.h": [], "features/z/d/d_providers.cpp": ["features/z/d/controllers/c.h"],
                  "features/z/d/controllers/c.cpp": ["features/z/d/controllers/c.h", "features/z/d/d_providers.h"],
                  "features/z/d/controllers/c.h": []}
        self.assertEqual(self.check(wiring), [])
        # A wiring header that includes the controller reading it is a circle like any other.
        tangled = dict(wiring, **{"features/z/d/d_providers.h": ["features/z/d/controllers/c.h"]})
        self.assertIn("circle between files: features/z/d/controllers/c <-> features/z/d/d_providers", self.check(tangled))

    def test_a_listed_circle_passes_only_while_the_list_matches_it(self):
        tree = {"features/x/a/x.cpp": ["features/y/b/y.h"], "features/y/b/y.cpp": ["features/x/a/x.h"],
                "features/x/a/x.h": [], "features/y/b/y.h": [], "features/y/b/w.cpp": []}
        both = "# the known knot\nfeatures/x/a/x.cpp -> features/y/b/y.h\nfeatures/y/b/y.cpp -> features/x/a/x.h\n"
        self.assertEqual(self.check(tree, both), [])

        grown = dict(tree, **{"features/x/a/v.cpp": ["features/y/b/y.h"]})
        self.assertEqual(self.check(grown, both), ["circle between features: features/x/a <-> features/y/b",
                                                   "    features/x/a/v.cpp -> features/y/b/y.h"])

        gone = both + "features/y/b/w.cpp -> features/x/a/x.h\n"
        self.assertEqual(self.check(tree, gone),
                         ["exception without its include, strike it: features/y/b/w.cpp -> features/x/a/x.h"])

        untied = dict(tree, **{"features/y/b/y.cpp": []})
        self.assertEqual(self.check(untied, both),
                         ["exception closes no circle any more, strike it: features/x/a/x.cpp -> features/y/b/y.h",
                          "exception without its include, strike it: features/y/b/y.cpp -> features/x/a/x.h"])

    def test_a_malformed_exception_line_stops_the_check(self):
        with self.assertRaises(SystemExit):
            self.check({"core/c.h": []}, "features/x/a/x.cpp features/y/b/y.h\n")


if __name__ == "__main__":
    unittest.main()
