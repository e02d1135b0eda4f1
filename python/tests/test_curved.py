"""The curved emitter's model from Python: the published check values
through jMG and energy_flux, every function that takes model=, the
refusal of a barrier top below the Fermi level and of the derivatives, and
the figure of the curved over the planar current (function and command)."""

from __future__ import annotations

import subprocess
import sys

import numpy as np
import pytest

import emission_tf as et
from emission_tf.curved_figures import curved_ratio_figure

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

# The converged values published with the request for the curved model
# (gamma = 10): radius (m), Ew (V/m), Tw (K), Af (eV), j (A/m**2), q (W/m**2).
# The long-double reference of physics/tests/curved_barrier_reference.h
# reproduces them to 1e-13.
CHECK_VALUES = [
    (200e-9, 3e9, 3000.0, 4.5, 2108297250.935076, 5172055196.236566),
    (20e-9, 6e9, 300.0, 4.5, 26848597874.718025, -5970752525.450768),
    (10e-9, 5e9, 1000.0, 4.5, 1645899364.1560779, -58524201.59670137),
    (5e-9, 4e9, 2000.0, 4.5, 166646819.40068883, 241244470.52974215),
    (2e-9, 8e9, 1000.0, 5.5, 385916847.312289, -9524221.7237071),
]


def kT(Tw: float) -> float:
    return Tw / 11600.2896451846


@pytest.mark.parametrize("radius, Ew, Tw, Af, j, q", CHECK_VALUES)
def test_reproduces_the_check_values(radius, Ew, Tw, Af, j, q):
    tip = et.CurvedBarrier(radius=radius, gamma=10.0)
    assert abs(et.jMG(Tw, Ew, Af, model=tip) - j) <= 1e-5 * j
    assert abs(et.energy_flux(Tw, Ew, Af, model=tip) - q) <= 1e-5 * (abs(q) + kT(Tw) * j)


def test_every_integral_quantity_takes_the_model():
    tip = et.CurvedBarrier(radius=20e-9, gamma=10.0)
    Tw = np.array([300.0, 1500.0])
    j = et.jMG(Tw, 6e9, 4.5, model=tip)
    q = et.energy_flux(Tw, 6e9, 4.5, model=tip)
    assert np.array_equal(j, [et.jMG(T, 6e9, 4.5, model=tip) for T in Tw])
    both = et.current_and_energy_flux(Tw, 6e9, 4.5, model=tip)
    assert np.array_equal(both[0], j) and np.array_equal(both[1], q)
    assert np.array_equal(et.mean_energy(Tw, 6e9, 4.5, model=tip), q / j)
    # Less current than through the planar barrier the model meets as R grows.
    assert np.all(j < et.jMG(Tw, 6e9, 4.5, model="exact"))
    Tstar = et.inversion_temperature(6e9, 4.5, model=tip)
    assert et.energy_flux(0.99 * Tstar, 6e9, 4.5, model=tip) < 0 < et.energy_flux(1.01 * Tstar, 6e9, 4.5, model=tip)
    density = et.energy_distribution(1500.0, 6e9, 4.5, np.array([0.0]), model=tip)
    assert 0 < density[0] < et.energy_distribution(1500.0, 6e9, 4.5, np.array([0.0]), model="exact")[0]
    value, error = et.jMG(1500.0, 6e9, 4.5, model=tip, return_error=True)
    assert value == j[1] and 0 < error < 1e-5 * value


def test_a_barrier_top_below_the_fermi_level_is_refused_naming_the_work_function():
    # At 1.2e10 V/m a 20 nm tip's barrier is lowered by about 4.1 eV.
    tip = et.CurvedBarrier(radius=20e-9, gamma=10.0)
    with pytest.raises(ValueError, match=r"jMG: Af = 3\.0 is not above the curved barrier's lowering"):
        et.jMG(1000.0, 1.2e10, 3.0, model=tip)
    j = et.jMG(1000.0, np.array([5e9, 1.2e10]), 3.0, model=tip, errors="nan")
    assert np.isfinite(j[0]) and np.isnan(j[1])


def test_derivatives_say_they_are_not_available():
    with pytest.raises(ValueError, match="not available for the curved model"):
        et.derivatives(1000.0, 5e9, 4.5, model=et.CurvedBarrier(radius=20e-9, gamma=10.0))


def test_ratio_figure_draws_a_curve_per_radius_and_temperature():
    fig = curved_ratio_figure(radii=(5e-9, 20e-9), temperatures=(300.0, 2000.0), fields=np.geomspace(3e9, 1e10, 4))
    ax = fig.axes[0]
    assert ax.get_ylabel() == "j curved / j planar"
    assert len(ax.lines) == 4
    for line in ax.lines:
        ratio = line.get_ydata()
        assert np.all((0 < ratio) & (ratio < 1))


def test_plot_command_writes_the_curved_figure(tmp_path):
    done = subprocess.run([sys.executable, "-m", "emission_tf.plot", "--curved", "--out", str(tmp_path)],
                          capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    path = tmp_path / "curved_vs_planar.png"
    assert done.stdout.startswith(f"{path}\t")
    assert path.read_bytes().startswith(PNG_SIGNATURE)
