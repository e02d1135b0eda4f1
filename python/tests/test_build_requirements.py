"""What pip needs to build the package: pyproject.toml declares every build
tool an isolated build must fetch, and an offline build in an interpreter
without the package wheel ends with one line that names the recipe with
Debian's Python, not with setuptools' "invalid command 'bdist_wheel'"."""

from __future__ import annotations

import os
import re
import subprocess
import sys
import tomllib
from pathlib import Path

import pytest

SOURCE = Path(os.environ["EMISSION_SOURCE_DIR"])


def test_pyproject_declares_the_build_tools_of_setup_py():
    requires = tomllib.loads((SOURCE / "pyproject.toml").read_text())["build-system"]["requires"]
    names = {re.match(r"[A-Za-z0-9_.-]+", requirement)[0].lower() for requirement in requires}
    # setup.py runs CMake (with Ninja when found) and builds the module with
    # pybind11's CMake package; setuptools builds the wheel with wheel.
    assert names == {"setuptools", "wheel", "pybind11", "cmake", "ninja"}


@pytest.mark.parametrize("command", ["dist_info", "bdist_wheel"])
def test_an_offline_build_without_wheel_names_the_system_recipe(tmp_path, command):
    # An interpreter that has no wheel and a setuptools without its own
    # bdist_wheel, as a pyenv Python is: the modules are marked absent.
    hide_wheel = ("import runpy, sys\n"
                  "sys.modules['wheel'] = sys.modules['setuptools.command.bdist_wheel'] = None\n"
                  f"sys.argv = ['setup.py', {command!r}]\n"
                  f"runpy.run_path({str(SOURCE / 'setup.py')!r}, run_name='__main__')\n")
    done = subprocess.run([sys.executable, "-B", "-c", hide_wheel], cwd=tmp_path, capture_output=True, text=True)
    assert done.returncode == 1
    assert done.stdout == ""
    lines = done.stderr.splitlines()
    assert len(lines) == 1, done.stderr
    assert "has no 'wheel' package" in lines[0]
    assert "/usr/bin/python3 -m venv --system-site-packages VENV && VENV/bin/pip install --no-build-isolation ." in lines[0]
