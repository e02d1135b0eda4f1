"""emission_tf.derivatives: the published values in their models, j and q
as current_and_energy_flux gives them, broadcasting into the NamedTuple,
the Richardson factor, errors and the analytic derivative against a central
difference where that difference is accurate."""

from __future__ import annotations

import math

import numpy as np
import pytest

import emission_tf as et


@pytest.mark.parametrize("Tw, Ew, Af, model, dj_dTw, dj_dEw", [
    (2500.0, 1e6, 4.5, "approximate", 69.5078416303, 6.73774701856e-4),
    (2000.0, 3e9, 4.5, "exact", 184501.4104, 0.129231810299),
    (300.0, 5e9, 4.5, "approximate", 623108.864894, 10.6325275935),
])
def test_published_values_in_their_models(Tw, Ew, Af, model, dj_dTw, dj_dEw):
    # The values published with the request for the derivatives.
    d = et.derivatives(Tw, Ew, Af, model=model)
    assert d.dj_dTw == pytest.approx(dj_dTw, rel=1e-5)
    assert d.dj_dEw == pytest.approx(dj_dEw, rel=1e-5)


def test_j_and_q_are_current_and_energy_flux_bits_and_arrays_broadcast():
    Tw = np.array([300.0, 1000.0, 2500.0])
    Ew = np.array([[5.0], [1e9], [1e10]])
    d = et.derivatives(Tw, Ew, 4.5, model="exact")
    assert isinstance(d, et.Derivatives) and d._fields == (
        "j", "q", "dj_dTw", "dj_dEw", "dj_dAf", "dq_dTw", "dq_dEw", "dq_dAf")
    j, q = et.current_and_energy_flux(Tw, Ew, 4.5, model="exact")
    assert all(field.shape == (3, 3) for field in d)
    assert np.array_equal(d.j, j) and np.array_equal(d.q, q)
    single = et.derivatives(1000.0, 1e9, 4.5, model="exact")
    assert all(isinstance(value, float) for value in single)
    assert tuple(field[1, 1] for field in d) == tuple(single)


def test_richardson_factor_scales_all_eight():
    plain = et.derivatives(1500.0, 3e9, 4.0)
    scaled = et.derivatives(1500.0, 3e9, 4.0, richardson_factor=0.5)
    for a, b in zip(scaled, plain):
        assert a / b == pytest.approx(0.5, rel=1e-15)


def test_work_function_derivative_matches_a_central_difference():
    # A fourth-order central difference of jMG with h = 2e-3 eV (about kT / 85
    # at 2000 K): truncation near (h / kT)**4 / 30, below 1e-8.
    h = 2e-3
    j = [et.jMG(2000.0, 1e9, 4.5 + k * h) for k in (-2, -1, 1, 2)]
    difference = (j[0] - 8 * j[1] + 8 * j[2] - j[3]) / (12 * h)
    assert et.derivatives(2000.0, 1e9, 4.5).dj_dAf == pytest.approx(difference, rel=1e-5)


def test_errors_as_for_the_other_functions():
    with pytest.raises(ValueError, match="derivatives: Tw = -1.0"):
        et.derivatives(-1.0, 1e9, 4.5)
    assert all(math.isnan(value) for value in et.derivatives(-1.0, 1e9, 4.5, errors="nan"))
    with pytest.raises(ValueError, match="derivatives"):
        et.derivatives(1000.0, 1e9, 4.5, model="planar")
