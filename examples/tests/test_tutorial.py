"""The tutorial notebook runs top to bottom in a fresh kernel, draws its
figures, recovers the work function its noisy curve was made with, finds
the inversion temperatures of the library, solves a cathode's energy
balance by Newton's method and compares curved tips with the planar
barrier."""

from __future__ import annotations

import re
from pathlib import Path

import nbformat
from nbclient import NotebookClient

NOTEBOOK = Path(__file__).resolve().parents[1] / "tutorial.ipynb"


def test_the_tutorial_runs_top_to_bottom(tmp_path):
    notebook = nbformat.read(NOTEBOOK, as_version=4)
    # An error in any cell raises here, naming the cell.
    NotebookClient(notebook, timeout=600, kernel_name="python3",
                   resources={"metadata": {"path": str(tmp_path)}}).execute()
    outputs = [output for cell in notebook.cells if cell.cell_type == "code" for output in cell.outputs]
    images = [output for output in outputs if "image/png" in output.get("data", {})]
    assert len(images) == 5  # the map, the ratios, the fit, the mean energy, curved over planar
    printed = "".join(output.get("text", "") for output in outputs if output.output_type == "stream")
    af, error = map(float, re.search(r"Af = (\d\.\d{4}) ± (\d\.\d{4}) eV", printed).groups())
    assert 0 < error < 0.01 and abs(af - 4.5) < 4 * error
    # T* at 1e9 V/m and 4.5 eV, as library/tests and README give it.
    assert "1e+09 V/m: the emission heats the wall below T* = 261.1 K" in printed
    # Newton's method on the cathode's energy balance, with the analytic
    # dq/dTw: quadratic convergence to a balance within a watt per m**2.
    steps = re.findall(r"step (\d+): Tw = ", printed)
    assert 3 <= len(steps) <= 6
    balance = float(re.search(r"balance off by (\S+) W/m²", printed)[1])
    assert abs(balance) < 1.0
    # Curved tips: less current the smaller the tip, near the planar one at 1 um.
    ratios = [float(r) for r in re.findall(r"j/j_planar = (\d\.\d{3})", printed)]
    assert len(ratios) == 5 and ratios == sorted(ratios) and 0.98 < ratios[-1] < 1.0
