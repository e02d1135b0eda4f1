"""The Examples of the package's docstrings run as written, and every public
function documents its parameters, returns and errors (numpydoc)."""

from __future__ import annotations

import doctest
import importlib
import inspect
import os
import subprocess
import sys

import pytest

import emission_tf as et

MODULES = ["emission_tf", "emission_tf.currents", "emission_tf.energy", "emission_tf.partial_derivatives",
           "emission_tf.models", "emission_tf.table", "emission_tf.figures", "emission_tf.energy_figures"]


@pytest.mark.parametrize("name", MODULES)
def test_examples_run_as_written(name):
    module = importlib.import_module(name)
    # A module's own docstring and those of everything defined in it.
    finder = doctest.DocTestFinder(exclude_empty=True)
    tests = [test for test in finder.find(module, name) if test.examples]
    assert tests, f"{name} has no example"
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    for test in tests:
        runner.run(test)
    assert runner.summarize(verbose=False).failed == 0


@pytest.mark.parametrize("name", sorted(set(et.__all__) - {"IntegrationError", "NoInversionTemperature", "TableFormatError", "ResultTable", "Derivatives"}))
def test_public_functions_have_numpydoc_sections(name):
    value = getattr(et, name)
    doc = inspect.getdoc(value)
    # A class's docstring describes its construction, which returns nothing.
    sections = ("Parameters", "Raises", "Examples") if inspect.isclass(value) else ("Parameters", "Returns", "Raises",
                                                                                    "Examples")
    for section in sections:
        assert f"\n{section}\n{'-' * len(section)}\n" in doc, (name, section)


def test_public_functions_carry_type_hints():
    for name in ("jMG", "jR", "jRS", "jFN", "jH", "schottky_lowering", "read_table", "energy_flux", "mean_energy",
                 "current_and_energy_flux", "energy_distribution", "inversion_temperature", "derivatives"):
        hints = inspect.signature(getattr(et, name))
        assert hints.return_annotation is not inspect.Signature.empty, name
        assert all(p.annotation is not inspect.Parameter.empty for p in hints.parameters.values()), name


def test_the_package_works_without_docstrings():
    # python -OO strips every docstring; the shared sections are then put
    # nowhere, and the package still imports and computes.
    done = subprocess.run([sys.executable, "-OO", "-c", "import emission_tf as et, emission_tf.energy_figures; "
                           "print(et.jMG.__doc__, et.jMG(2000.0, 1e9, 4.5), et.energy_flux(2000.0, 1e9, 4.5))"],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    # The literals of test_currents.py and test_energy.py.
    assert done.stdout == "None 33044.53617883431 116235.31712212418\n"


def test_the_python_options_page_examples_run_as_written():
    # The manual's page on rtol, return_error and the models shows calls
    # with their results.
    page = os.path.join(os.environ["EMISSION_SOURCE_DIR"], "docs", "python_options.md")
    with open(page, encoding="utf-8") as stream:
        test = doctest.DocTestParser().get_doctest(stream.read(), {"et": et}, "python_options.md", page, 0)
    assert test.examples
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    runner.run(test)
    assert runner.summarize(verbose=False).failed == 0
