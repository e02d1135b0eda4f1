"""emission_tf.derivatives: jMG and the energy flux with their partial
derivatives in Tw, Ew and Af, against the issue's check values and against
central differences of the package's own values."""

from __future__ import annotations

import math

import numpy as np
import pytest

import emission_tf as et

FIELDS = ("j", "q", "dj_dTw", "dj_dEw", "dj_dAf", "dq_dTw", "dq_dEw", "dq_dAf")

# Check values of dj/dTw (A/(m**2 K)) and dj/dEw (A/(m V)), from the
# library's long-double reference differentiated under the integral sign
# (physics/tests/derivatives_reference.h).
CHECKS = [
    ((2500.0, 1e6, 4.5), "approximate", 69.5078416303, 6.73774701856e-4),
    ((2000.0, 3e9, 4.5), "exact", 184501.4104, 0.129231810299),
    ((300.0, 5e9, 4.5), "approximate", 623108.864894, 10.6325275935),
]


@pytest.mark.parametrize("point, model, dj_dTw, dj_dEw", CHECKS)
def test_the_check_values(point, model, dj_dTw, dj_dEw):
    d = et.derivatives(*point, model=model)
    assert d.dj_dTw == pytest.approx(dj_dTw, rel=1e-5)
    assert d.dj_dEw == pytest.approx(dj_dEw, rel=1e-5)


def test_the_thermionic_limit():
    # Tw dln j/dTw = 2 + (Af - DelA)/kT at 2500 K, 1e6 V/m.
    d = et.derivatives(2500.0, 1e6, 4.5)
    assert 2500.0 * d.dj_dTw / d.j == pytest.approx(22.70444, abs=1e-5)


def test_j_and_q_are_the_pairs_bits_and_the_fields_are_named():
    Tw, Ew = np.array([[300.0], [2000.0], [3000.0]]), np.array([5.0, 1e8, 1e9, 5e9])
    d = et.derivatives(Tw, Ew, 4.5, model="exact")
    assert isinstance(d, et.Derivatives) and d._fields == FIELDS
    j, q = et.current_and_energy_flux(Tw, Ew, 4.5, model="exact")
    np.testing.assert_array_equal(d.j, j)
    np.testing.assert_array_equal(d.q, q)
    assert all(np.shape(v) == (3, 4) for v in d)
    one = et.derivatives(2000.0, 1e9, 4.5, model="exact")
    assert all(type(v) is float for v in one)
    assert tuple(one) == tuple(float(v[1, 2]) for v in d)


@pytest.mark.parametrize("point", [(2000.0, 1e9, 4.5), (300.0, 5e9, 4.5), (1500.0, 3e8, 3.0), (2000.0, 5.0, 4.5)])
def test_the_derivatives_are_those_of_the_values(point):
    # Central differences of values converged to rtol=1e-10, over steps of
    # 1e-4 of each variable: within 1e-5 of each derivative (their own
    # error some 1e-8), relative to the derivative for j and to
    # max(|dq/dx|, (|q| + kT j)/x) for q.
    d = et.derivatives(*point, rtol=1e-9)
    kT = point[0] / 11600.2896451846
    for position, name in enumerate(("Tw", "Ew", "Af")):
        h = 1e-4 * point[position]
        up, down = list(point), list(point)
        up[position] += h
        down[position] -= h
        (j_up, q_up), (j_down, q_down) = (et.current_and_energy_flux(*p, rtol=1e-10) for p in (up, down))
        dj, dq = getattr(d, f"dj_d{name}"), getattr(d, f"dq_d{name}")
        assert (j_up - j_down) / (2 * h) == pytest.approx(dj, rel=1e-5), name
        scale = max(abs(dq), (abs(d.q) + kT * d.j) / point[position])
        assert abs((q_up - q_down) / (2 * h) - dq) <= 1e-5 * scale, name


def test_the_richardson_factor_scales_all_eight():
    plain = et.derivatives([2000.0, 300.0], [1e9, 5e9], 4.5)
    halved = et.derivatives([2000.0, 300.0], [1e9, 5e9], 4.5, richardson_factor=0.5)
    for a, b in zip(plain, halved):
        np.testing.assert_array_equal(b, 0.5 * a)


def test_strict_input_and_errors_nan():
    with pytest.raises(ValueError, match=r"^derivatives: Tw\[1\] = -1.0 is not above 0 K$"):
        et.derivatives([2000.0, -1.0], 1e9, 4.5)
    with pytest.raises(TypeError, match=r"^derivatives: Ew is text"):
        et.derivatives(2000.0, "1e9", 4.5)
    with pytest.raises(ValueError, match=r"^derivatives: rtol=0.1 is not"):
        et.derivatives(2000.0, 1e9, 4.5, rtol=0.1)
    d = et.derivatives([2000.0, -1.0], 1e9, 4.5, errors="nan")
    assert all(math.isfinite(v[0]) and math.isnan(v[1]) for v in d)
