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


# The curved model's check values, functions and refusals: test_curved.py.


def test_a_radius_of_a_metre_is_the_plane():
    # As R grows the tip's barrier becomes the planar one of the exact model.
    model = et.CurvedBarrier(radius=1.0, gamma=10.0)
    assert et.jMG(2000.0, 3e9, 4.5, model=model) == pytest.approx(et.jMG(2000.0, 3e9, 4.5, model="exact"), rel=1e-6)
