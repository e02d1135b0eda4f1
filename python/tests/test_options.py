"""The keywords every function of emission_tf takes: model,
richardson_factor, errors and convergence."""

from __future__ import annotations

import math

import numpy as np
import pytest

import emission_tf as et

FUNCTIONS = [et.jMG, et.jR, et.jRS, et.jFN, et.jH]
CARRY_RICHARDSON_CONSTANT = {et.jMG, et.jR, et.jRS}

# Thermo-field, field emission, near-thermionic, Richardson-Schottky branch.
TW = np.array([2000.0, 300.0, 3000.0, 1500.0])
EW = np.array([1e9, 5e9, 1e8, 5.0])


def test_the_exact_model_matches_the_converged_exact_murphy_good_value():
    # Converged exact-Murphy-Good quadrature (A/m**2), within the stated 1e-5.
    assert et.jMG(2000.0, 1e9, 4.5, model="exact") == pytest.approx(33052.859515, rel=1e-5)
    assert et.jMG(2000.0, 1e9, 4.5, model="approximate") == et.jMG(2000.0, 1e9, 4.5)
    exact = et.jMG(TW, EW, 4.5, model="exact")
    assert [et.jMG(t, e, 4.5, model="exact") for t, e in zip(TW, EW)] == list(exact)


@pytest.mark.parametrize("function", FUNCTIONS, ids=lambda f: f.__name__)
def test_a_richardson_factor_of_one_half_halves_the_currents_that_carry_the_constant(function):
    plain = function(TW, EW, 4.5)
    halved = function(TW, EW, 4.5, richardson_factor=0.5)
    expected = 0.5 * plain if function in CARRY_RICHARDSON_CONSTANT else plain
    np.testing.assert_array_equal(halved, expected)
    assert function(2000.0, 1e9, 4.5, richardson_factor=0.5) == halved[0]


@pytest.mark.parametrize("function", FUNCTIONS, ids=lambda f: f.__name__)
def test_errors_nan_gives_nan_at_exactly_the_invalid_points(function):
    Tw = np.array([2000.0, -1.0, 2000.0, 1e-310, 2000.0, 300.0])
    Ew = np.array([1e9, 1e9, -5.0, 1e9, math.nan, 5e9])
    values = function(Tw, Ew, 4.5, errors="nan")
    invalid = np.array([False, True, True, True, True, False])
    np.testing.assert_array_equal(np.isnan(values), invalid)
    np.testing.assert_array_equal(values[~invalid], function(Tw[~invalid], Ew[~invalid], 4.5))
    assert math.isnan(function(-1.0, 1e9, 4.5, errors="nan"))
    with pytest.raises(ValueError):
        function(Tw, Ew, 4.5)


def test_errors_nan_also_covers_a_failed_integration():
    # Every energy over kT overflows at 1e-300 K: no convergence.
    values = et.jMG([2000.0, 1e-300], 1e9, 4.5, errors="nan")
    assert not math.isnan(values[0]) and math.isnan(values[1])
    with pytest.raises(et.IntegrationError):
        et.jMG([2000.0, 1e-300], 1e9, 4.5)


def test_a_subnormal_temperature_is_refused_at_once_naming_it():
    with pytest.raises(ValueError, match=r"Tw = 1e-310 is subnormal"):
        et.jMG(1e-310, 1e9, 4.5)


def test_the_convergence_rules():
    # 450 K, 7.943e9 V/m, 4.5 eV: the first pass of the original rule is
    # premature, so "none" parts from the confirming rules.
    point = (450.0, 7.943282347242822e9, 4.5)
    confirmed = et.jMG(*point, convergence="confirmed")
    assert confirmed == et.jMG(*point)
    assert et.jMG(*point, convergence="none") != confirmed
    assert et.jMG(*point, convergence="single-stage") == pytest.approx(confirmed, rel=2e-5)


@pytest.mark.parametrize("keyword, value", [
    ("model", "Exact"), ("model", "murphy-good"), ("errors", "ignore"), ("convergence", "single_stage"),
])
def test_an_unknown_choice_raises_value_error_naming_it(keyword, value):
    with pytest.raises(ValueError, match=rf"{keyword}='{value}'"):
        et.jMG(2000.0, 1e9, 4.5, **{keyword: value})
    with pytest.raises(ValueError, match=rf"{keyword}='{value}'"):
        et.jR(TW, EW, 4.5, **{keyword: value})


@pytest.mark.parametrize("factor", [0.0, -1.0, math.inf, math.nan, 1e-310])
def test_a_richardson_factor_must_be_positive_and_finite(factor):
    with pytest.raises(ValueError, match="richardson_factor"):
        et.jRS(2000.0, 1e9, 4.5, richardson_factor=factor)


def test_an_unknown_keyword_raises_type_error_naming_it():
    with pytest.raises(TypeError, match="modle"):
        et.jMG(2000.0, 1e9, 4.5, modle="exact")
