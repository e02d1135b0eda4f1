"""The barrier models that `model=` takes: the curved emitter's parameters
checked and shown."""

from __future__ import annotations

import math

import numpy as np
import pytest

import emission_tf as et


def test_a_curved_barrier_shows_and_keeps_its_parameters():
    barrier = et.CurvedBarrier(radius=20e-9, gamma=10)
    assert repr(barrier) == "CurvedBarrier(radius=2e-08, gamma=10.0)"
    assert (barrier.radius, barrier.gamma) == (20e-9, 10.0) and isinstance(barrier.gamma, float)
    assert barrier != et.CurvedBarrier(2.1e-8, 10.0) and barrier != et.CurvedBarrier(2e-8, 11.0)
    assert barrier == et.CurvedBarrier(gamma=10.0, radius=2e-8) and hash(barrier) == hash(et.CurvedBarrier(2e-8, 10))
    assert et.CurvedBarrier(radius=1e-9, gamma=1.0000001).radius == 1e-9  # the limits themselves
    with pytest.raises(AttributeError):
        barrier.radius = 1e-8


@pytest.mark.parametrize("radius, gamma, error, message", [
    (0.5e-9, 10.0, ValueError, "radius = 5e-10 m is below 1 nm (1e-09 m)"),
    (-20e-9, 10.0, ValueError, "radius = -2e-08 m is below 1 nm"),
    (math.nan, 10.0, ValueError, "radius = nan m is not finite"),
    (math.inf, 10.0, ValueError, "radius = inf m is not finite"),
    (20e-9, 1.0, ValueError, "gamma = 1.0 is not a finite number above 1"),
    (20e-9, 0.5, ValueError, "gamma = 0.5 is not a finite number above 1"),
    (20e-9, math.inf, ValueError, "gamma = inf is not a finite number above 1"),
    (20e-9, math.nan, ValueError, "gamma = nan is not a finite number above 1"),
    (10**400, 10.0, ValueError, "radius = 10**400.0 (an integer) is beyond the largest double"),
    ("20e-9", 10.0, TypeError, "radius must be a real number, not '20e-9'"),
    (20e-9, None, TypeError, "gamma must be a real number, not None"),
    (20e-9, True, TypeError, "gamma must be a real number, not True"),
    (np.array([20e-9]), 10.0, TypeError, "radius must be a real number, not array"),
], ids=["small", "negative", "nan radius", "infinite radius", "gamma 1", "gamma below 1", "infinite gamma",
        "nan gamma", "huge integer", "text", "None", "bool", "array"])
def test_an_impossible_parameter_is_named(radius, gamma, error, message):
    with pytest.raises(error) as raised:
        et.CurvedBarrier(radius=radius, gamma=gamma)
    assert str(raised.value).startswith(f"CurvedBarrier: {message}")


# The check values of the curved barrier (gamma = 10): R (nm), Ew
# (V/m), Tw (K), Af (eV), j (A/m**2), q (W/m**2), from the library's
# long-double reference of the curved barrier
# (physics/tests/curved_reference/).
CURVED_CHECKS = [
    (200, 3e9, 3000.0, 4.5, 2108297250.935076, 5172055196.236566),
    (20, 6e9, 300.0, 4.5, 26848597874.718025, -5970752525.450768),
    (10, 5e9, 1000.0, 4.5, 1645899364.1560779, -58524201.59670137),
    (5, 4e9, 2000.0, 4.5, 166646819.40068883, 241244470.52974215),
    (2, 8e9, 1000.0, 5.5, 385916847.312289, -9524221.7237071),
]


@pytest.mark.parametrize("R, Ew, Tw, Af, j, q", CURVED_CHECKS)
def test_a_curved_barrier_gives_the_check_values(R, Ew, Tw, Af, j, q):
    model = et.CurvedBarrier(radius=R * 1e-9, gamma=10.0)
    assert et.jMG(Tw, Ew, Af, model=model) == pytest.approx(j, rel=1e-5)
    kT = Tw / 11600.2896451846
    assert abs(et.energy_flux(Tw, Ew, Af, model=model) - q) <= 1e-5 * (abs(q) + kT * j)


def test_every_integral_quantity_takes_a_curved_barrier():
    model = et.CurvedBarrier(radius=20e-9, gamma=10.0)
    Tw, Ew = np.array([[300.0], [2000.0]]), np.array([3e9, 6e9])
    j = et.jMG(Tw, Ew, 4.5, model=model)
    assert [et.jMG(t, e, 4.5, model=model) for t, e in ((300.0, 3e9), (2000.0, 6e9))] == [j[0, 0], j[1, 1]]
    np.testing.assert_array_equal(et.current_and_energy_flux(Tw, Ew, 4.5, model=model)[0], j)
    # The one exception: the curved barrier gives no field slope, and the
    # derivatives say they are not available for it.
    with pytest.raises(ValueError, match="not available for the curved model"):
        et.derivatives(Tw, Ew, 4.5, model=model)
    value, error = et.jMG(Tw, Ew, 4.5, model=model, return_error=True)
    np.testing.assert_array_equal(value, j)
    assert np.all(error <= 1e-5 * j)
    # The tip's barrier lets less current through than the plane's.
    assert np.all(j < et.jMG(Tw, Ew, 4.5, model="exact"))
    assert math.isfinite(et.mean_energy(2000.0, 6e9, 4.5, model=model))
    assert et.energy_distribution(2000.0, 6e9, 4.5, [0.0, 0.5], model=model).shape == (2,)


def test_a_radius_of_a_metre_is_the_plane():
    model = et.CurvedBarrier(radius=1.0, gamma=10.0)
    assert et.jMG(2000.0, 3e9, 4.5, model=model) == pytest.approx(et.jMG(2000.0, 3e9, 4.5, model="exact"), rel=1e-6)


def test_a_barrier_top_below_the_fermi_level_is_named_or_nan():
    # A 2 nm tip at 2e10 V/m: the lowered barrier's top lies below the Fermi
    # level of a 4.5 eV work function.
    model = et.CurvedBarrier(radius=2e-9, gamma=10.0)
    with pytest.raises(ValueError, match=r"^jMG: Af\[1\] = 4.5 is not above the curved barrier's lowering"):
        et.jMG(300.0, [3e9, 2e10], [4.5, 4.5], model=model)
    j = et.jMG(300.0, [3e9, 2e10], 4.5, model=model, errors="nan")
    assert math.isfinite(j[0]) and math.isnan(j[1])
