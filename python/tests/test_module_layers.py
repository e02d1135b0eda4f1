"""The package's modules import one another without a cycle, counting the
imports made inside functions too (the plot command loads the figures only
once it knows matplotlib is there): each module can be read, tested and
changed with only the modules below it in mind."""

from __future__ import annotations

import ast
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
