"""The fitting example recovers the work function its curve was made with,
with SciPy and without, and draws its figure."""

from __future__ import annotations

import re
import subprocess
import sys
from pathlib import Path

import pytest

SCRIPT = Path(__file__).resolve().parents[1] / "fit_work_function.py"
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


@pytest.mark.parametrize("options", [[], ["--numpy-only"]], ids=["scipy", "numpy"])
def test_fit_recovers_the_work_function(tmp_path, options):
    figure = tmp_path / "fit.png"
    done = subprocess.run([sys.executable, "-B", str(SCRIPT), "--out", str(figure), "--seed", "7", *options],
                          capture_output=True, text=True, check=True)
    match = re.match(r"Af = (\d\.\d{4}) ± (\d\.\d{4}) eV \((.*?);", done.stdout)
    assert match, done.stdout
    af, error, method = float(match[1]), float(match[2]), match[3]
    assert ("NumPy" in method) == bool(options)
    assert 0 < error < 0.01 and abs(af - 4.5) < 4 * error
    assert figure.read_bytes().startswith(PNG_SIGNATURE)
