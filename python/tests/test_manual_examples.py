"""The Python examples of README and of the manual's pages on Python and on
the physics run as written and print what they show."""

from __future__ import annotations

import doctest
import os
from pathlib import Path

import pytest

SOURCE = Path(os.environ["EMISSION_SOURCE_DIR"])
PAGES = ["README.md", "docs/python.md", "docs/physics.md"]


@pytest.mark.parametrize("page", PAGES)
def test_examples_run_as_written(page, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)  # where an example writes its figure
    text = (SOURCE / page).read_text(encoding="utf-8")
    test = doctest.DocTestParser().get_doctest(text, {}, page, str(SOURCE / page), 0)
    assert test.examples, f"{page} has no example"
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
    runner.run(test)
    assert runner.summarize(verbose=False).failed == 0
