"""The package's modules import one another without a cycle, counting the
imports made inside functions too (the plot command loads the figures only
once it knows matplotlib is there): each module can be read, tested and
changed with only the modules below it in mind; and each public name of
the package is what it names, whichever is used first."""

from __future__ import annotations

import ast
import subprocess
import sys
from pathlib import Path

import emission_tf

PACKAGE = Path(emission_tf.__file__).parent


def imports_of(path: Path) -> set[str]:
    """The package's modules that the module at `path` imports, anywhere in it."""
    found = set()
    for node in ast.walk(ast.parse(path.read_text(), str(path))):
        if isinstance(node, ast.ImportFrom):
            if node.level == 1 and node.module:
                found.add(node.module.split(".")[0])
            elif node.level == 1:
                found.update(alias.name for alias in node.names)
            elif node.module and node.module.startswith("emission_tf."):
                found.add(node.module.split(".")[1])
        elif isinstance(node, ast.Import):
            found.update(alias.name.split(".")[1] for alias in node.names if alias.name.startswith("emission_tf."))
    return found - {path.stem}


def test_no_module_imports_itself_through_others():
    modules = {path.stem: path for path in PACKAGE.glob("*.py")}
    graph = {name: imports_of(path) & modules.keys() for name, path in modules.items()}
    assert graph["plot"] >= {"figures"} and "plot" not in graph["figures"]

    def cycle_from(name: str, trail: list[str]) -> list[str] | None:
        if name in trail:
            return trail[trail.index(name):] + [name]
        for imported in sorted(graph[name]):
            found = cycle_from(imported, trail + [name])
            if found:
                return found
        return None

    for name in sorted(graph):
        assert cycle_from(name, []) is None, " -> ".join(cycle_from(name, []))


def test_every_public_name_is_itself_whichever_is_used_first():
    # A function may share its name with its home module (derivatives):
    # loading the module through another of its names must not leave the
    # package's attribute bound to the module.
    script = ("import sys, types, emission_tf as et\n"
              "getattr(et, sys.argv[1])\n"
              "print(' '.join(name for name in et.__all__ if isinstance(getattr(et, name), types.ModuleType)))\n")
    # No public name is also a module's: importing the module (as
    # `import emission_tf.NAME` does) would bind it over the name.
    assert not set(emission_tf.__all__) & {path.stem for path in PACKAGE.glob("*.py")}
    for name in emission_tf.__all__:
        done = subprocess.run([sys.executable, "-B", "-c", script, name], capture_output=True, text=True, check=True)
        assert done.stdout.strip() == "", (name, done.stdout)
