"""Shared helpers of the package's tests: the program's binary and a run of
it in a temporary directory."""

from __future__ import annotations

import os
import subprocess
from pathlib import Path

import pytest


@pytest.fixture(scope="session")
def program() -> Path:
    """The program emission_TF of the build (ctest passes its path)."""
    path = os.environ.get("EMISSION_TF_BINARY")
    if not path:
        pytest.fail("EMISSION_TF_BINARY must name the built program (ctest sets it)")
    return Path(path)


def run_program(program: Path, directory: Path, parameters: str) -> Path:
    """Runs the program unattended on `parameters` in `directory`; returns
    the path of the table it wrote."""
    directory.mkdir(parents=True, exist_ok=True)
    (directory / "input_emission_TF.dat").write_text(parameters)
    # The program's own settings: its default, confirmed convergence.
    environment = {name: value for name, value in os.environ.items() if name != "EMISSION_TF_CONFIRM"}
    subprocess.run([str(program)], cwd=directory, env=environment, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, check=True)
    return directory / "emission_TF.dat"
