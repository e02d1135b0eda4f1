#!/usr/bin/env python3
"""Finds include cycles between the C++ modules of the project.

A module is a header and its source file (physics/energy_flux.h and
physics/energy_flux.cpp). Module A depends on module B when a file of A
includes B's header by its path from the repository root ("physics/x.h", or
"emission/emission.h" for the library's public header). Two kinds of cycle
are reported:
- between modules: A depends on B and B, directly or through others, on A;
- between directories: a module of one directory depends on one of another,
  and the other directory, directly or through others, on the first (the
  layers ground, integration, physics, input, output, driver, library build
  on each other in one direction only).
Tests, benchmarks and tools sit on top and are not part of the graph.

    python3 include_cycles.py [ROOT] [--known A,B ...]
        prints every cycle; exit status 1 if any but the known ones (a
        cycle whose modules are exactly A, B, ... is being removed
        elsewhere and is tolerated until then)
    python3 include_cycles.py --self-test
        checks that the search finds a module cycle and a directory cycle
        in small trees made for the purpose, and nothing in an acyclic one
"""

import os
import re
import sys
import tempfile

# The directories whose modules make up the program, the library and the
# Python extension.
SOURCE_DIRECTORIES = ["ground", "integration", "physics", "input", "output", "driver",
                      "library/src", "library/include", "python/src"]
SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
# Public headers reached by an include path of their own.
INCLUDE_ROOTS = ["", "library/include/"]


def module_of(path):
    """The module of a file: its path without the suffix."""
    return os.path.splitext(path)[0]


def directory_of(module):
    return os.path.dirname(module)


def source_files(root):
    for directory in SOURCE_DIRECTORIES:
        top = os.path.join(root, directory)
        for base, subdirectories, files in os.walk(top):
            subdirectories[:] = [d for d in subdirectories if d not in ("tests", "bench", "consumer")]
            for name in files:
                if name.endswith(SUFFIXES):
                    yield os.path.relpath(os.path.join(base, name), root)


def resolve(root, included):
    for prefix in INCLUDE_ROOTS:
        candidate = prefix + included
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def dependency_graph(root):
    graph = {}
    for path in source_files(root):
        module = module_of(path)
        graph.setdefault(module, set())
        with open(os.path.join(root, path), encoding="utf-8") as source:
            for included in INCLUDE.findall(source.read()):
                target = resolve(root, included)
                if target is None:
                    continue
                other = module_of(target)
                if other != module:
                    graph[module].add(other)
                    graph.setdefault(other, set())
    return graph


def strongly_connected_components(graph):
    """Tarjan's algorithm, iteratively; components of more than one node."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    components = []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = counter
                    counter += 1
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(sorted(graph[successor]))))
                    advanced = True
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index[successor])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    components.append(sorted(component))
    return components


def directory_graph(graph):
    directories = {}
    for module, others in graph.items():
        here = directory_of(module)
        directories.setdefault(here, set())
        for other in others:
            there = directory_of(other)
            if there != here:
                directories[here].add(there)
                directories.setdefault(there, set())
    return directories


def cycles(root):
    """The module cycles and the directory cycles, each a sorted list of
    the modules or directories that depend on each other."""
    graph = dependency_graph(root)
    return strongly_connected_components(graph), strongly_connected_components(directory_graph(graph))


def self_test():
    trees = {
        # (files, module cycles expected, directory cycles expected)
        "pair": ({"ground/a.h": '#include "ground/b.h"', "ground/b.h": "", "ground/b.cpp": '#include "ground/a.h"'},
                 [["ground/a", "ground/b"]], []),
        "layers": ({"ground/g.h": "", "ground/g.cpp": '#include "physics/p.h"', "physics/p.h": "",
                    "physics/q.h": '#include "ground/g.h"'},
                   [], [["ground", "physics"]]),
        # The public header reached by its own include path.
        "public header": ({"physics/p.h": "", "library/include/emission/emission.h": '#include "physics/p.h"',
                           "physics/p.cpp": '#include "emission/emission.h"',
                           "library/src/l.cpp": '#include "physics/p.h"\n#include "emission/emission.h"',
                           "library/src/l.h": ""},
                          [["library/include/emission/emission", "physics/p"]],
                          [["library/include/emission", "physics"]]),
        "acyclic": ({"ground/g.h": "", "physics/p.h": '#include "ground/g.h"',
                     "physics/p.cpp": '#include "physics/p.h"',
                     "library/include/emission/emission.h": "",
                     "library/src/l.cpp": '#include "physics/p.h"\n#include "emission/emission.h"'},
                    [], []),
    }
    failures = []
    for name, (files, modules, directories) in trees.items():
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                    out.write(text + "\n")
            found = cycles(root)
            if found != (modules, directories):
                failures.append("%s: found %r, expected %r" % (name, found, (modules, directories)))
    for failure in failures:
        sys.stderr.write(failure + "\n")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    arguments = argv[1:]
    known = []
    while "--known" in arguments:
        at = arguments.index("--known")
        known.append(sorted(arguments[at + 1].split(",")))
        del arguments[at:at + 2]
    root = arguments[0] if arguments else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    module_cycles, directory_cycles = cycles(root)
    module_cycles = [c for c in module_cycles if c not in known]
    for component in module_cycles:
        sys.stderr.write("module cycle: " + " <-> ".join(component) + "\n")
    for component in directory_cycles:
        sys.stderr.write("directory cycle: " + " <-> ".join(component) + "\n")
    return 1 if module_cycles or directory_cycles else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
