"""The integrations' tolerance rtol and the error estimates that
return_error gives, against an independent reference."""

from __future__ import annotations

import math

import numpy as np
import pytest

import emission_tf as et

# jMG of the program's model by 30-digit tanh-sinh quadrature
# (python/tests/jmg_reference.py, which prints them; its own error below
# 1e-25): (Tw, Ew, Af) -> A/m**2.
REFERENCE = {
    (2000.0, 1e9, 4.5): 33044.482921068197985,
    (300.0, 5e9, 4.5): 3781289578.8217497538,
    (3000.0, 1e8, 4.5): 1306208.5868571008169,
}

ESTIMATED = [et.jMG, et.energy_flux, et.mean_energy]
INTEGRAL = {
    "jMG": lambda **k: et.jMG(2000.0, 1e9, 4.5, **k),
    "energy_flux": lambda **k: et.energy_flux([2000.0], 1e9, 4.5, **k),
    "mean_energy": lambda **k: et.mean_energy(2000.0, 1e9, 4.5, **k),
    "current_and_energy_flux": lambda **k: et.current_and_energy_flux([2000.0], 1e9, 4.5, **k),
    "energy_distribution": lambda **k: et.energy_distribution(2000.0, 1e9, 4.5, [0.0, 1.0], **k),
    "inversion_temperature": lambda **k: et.inversion_temperature(1e9, 4.5, **k),
}

TW = np.array([[2000.0], [300.0], [3000.0], [1500.0]])
EW = np.array([1e9, 5e9, 1e8, 5.0])


def test_the_error_of_the_default_jmg_is_estimated_within_one_and_a_half_times():
    j, error = et.jMG(2000.0, 1e9, 4.5, return_error=True)
    assert j == 33044.53617883431  # the program's value
    true_error = abs(j - REFERENCE[2000.0, 1e9, 4.5])
    assert true_error / 1.5 <= error <= 1.5 * true_error, (true_error, error)


@pytest.mark.parametrize("point", list(REFERENCE))
def test_the_default_estimate_bounds_the_true_error(point):
    j, error = et.jMG(*point, return_error=True)
    assert abs(j - REFERENCE[point]) <= 1.5 * error, (j, error)
    assert error <= 1e-5 * j


@pytest.mark.parametrize("point", list(REFERENCE))
def test_rtol_1e_9_gives_jmg_within_2e_9(point):
    j, error = et.jMG(*point, rtol=1e-9, return_error=True)
    assert abs(j - REFERENCE[point]) <= 2e-9 * REFERENCE[point]
    assert abs(j - REFERENCE[point]) <= 1.5 * error


@pytest.mark.parametrize("function", ESTIMATED, ids=lambda f: f.__name__)
def test_return_error_gives_the_plain_values_bit_for_bit_with_their_estimates(function):
    values, errors = function(TW, EW, 4.5, return_error=True)
    np.testing.assert_array_equal(values, function(TW, EW, 4.5))
    assert errors.shape == values.shape == (4, 4)
    assert np.all(errors >= 0) and np.all(errors <= 1e-5 * np.abs(values))
    value, error = function(2000.0, 1e9, 4.5, return_error=True)
    assert (value, error) == (values[0, 0], errors[0, 0]) and type(error) is float
    # NaN where the value is NaN.
    values, errors = function([2000.0, -1.0], 1e9, 4.5, errors="nan", return_error=True)
    assert math.isfinite(errors[0]) and math.isnan(values[1]) and math.isnan(errors[1])


def test_the_pairs_estimates_are_those_of_its_two_quantities():
    (j, q), (j_error, q_error) = et.current_and_energy_flux(TW, EW, 4.5, return_error=True)
    np.testing.assert_array_equal(j, et.jMG(TW, EW, 4.5))
    np.testing.assert_array_equal(q, et.energy_flux(TW, EW, 4.5))
    np.testing.assert_array_equal(j_error, et.jMG(TW, EW, 4.5, return_error=True)[1])
    np.testing.assert_array_equal(q_error, et.energy_flux(TW, EW, 4.5, return_error=True)[1])
    (j, q), (j_error, q_error) = et.current_and_energy_flux(2000.0, 1e9, 4.5, return_error=True)
    assert all(type(v) is float for v in (j, q, j_error, q_error))


@pytest.mark.parametrize("rtol", [0.0, 1e-13, 0.011, -1e-5, math.nan, math.inf])
@pytest.mark.parametrize("name", list(INTEGRAL))
def test_an_rtol_out_of_range_is_a_value_error_naming_it(name, rtol):
    with pytest.raises(ValueError) as raised:
        INTEGRAL[name](rtol=rtol)
    assert str(raised.value) == f"{name}: rtol={rtol!r} is not a finite number within [1e-12, 1e-2]"


@pytest.mark.parametrize("rtol, error, message", [
    ("1e-5", TypeError, "rtol must be a real number, not '1e-5'"),
    (None, TypeError, "rtol must be a real number, not None"),
    (10**400, ValueError, "rtol = 10**400.0 (an integer) is beyond the largest double"),
])
def test_an_rtol_that_is_no_real_number_is_refused(rtol, error, message):
    with pytest.raises(error) as raised:
        et.jMG([2000.0], 1e9, 4.5, rtol=rtol)
    assert str(raised.value).startswith(f"jMG: {message}")


@pytest.mark.parametrize("name", list(INTEGRAL))
def test_every_integral_quantity_takes_rtol_and_the_default_is_the_programs(name):
    default = INTEGRAL[name]()
    np.testing.assert_array_equal(INTEGRAL[name](rtol=1e-5), default)
    for rtol in (1e-9, 1e-2):
        np.testing.assert_allclose(INTEGRAL[name](rtol=rtol), default, rtol=1e-2)


def test_a_looser_rtol_costs_accuracy_and_a_tighter_one_gains_it():
    reference = REFERENCE[300.0, 5e9, 4.5]
    errors = [abs(et.jMG(300.0, 5e9, 4.5, rtol=rtol) / reference - 1) for rtol in (1e-2, 1e-5, 1e-9)]
    assert errors[0] > errors[2] and errors[1] > errors[2]


def test_return_error_is_true_or_false_and_only_the_estimated_quantities_take_it():
    with pytest.raises(TypeError, match=r"^jMG: return_error must be True or False, not 1$"):
        et.jMG(2000.0, 1e9, 4.5, return_error=1)
    for function in (et.jR, et.energy_distribution, et.inversion_temperature):
        with pytest.raises(TypeError, match="return_error"):
            function(2000.0, 1e9, 4.5, return_error=True)
    with pytest.raises(TypeError, match="rtol"):
        et.jRS(2000.0, 1e9, 4.5, rtol=1e-5)
