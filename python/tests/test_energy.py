"""The energy balance of emission_tf: the C++ package's bits, the sign
convention, broadcasting, keywords and errors, the interpreter's lock, and
the figures."""

from __future__ import annotations

import math
import os
import subprocess
import sys
import threading

import matplotlib
import numpy as np
import pytest

import emission_tf as et
from emission_tf.energy_figures import energy_distribution_figure, mean_energy_figure

matplotlib.use("Agg")


def test_the_cxx_packages_doubles_to_the_last_bit():
    # The literals of library/tests/energy_balance_test.cpp, which holds the
    # C++ package to them.
    assert et.energy_flux(2000.0, 1e9, 4.5) == 116235.31712212418
    assert et.energy_flux(300.0, 5e9, 4.5, model="exact") == -742420713.4450717
    assert et.mean_energy(1500.0, 1e9, 3.0) == 1.8714880391390523
    assert et.inversion_temperature(5e9, 4.5) == 1241.2674158702769
    dj = et.energy_distribution(1000.0, 5e9, 4.5, np.array([-0.2, 0.0, 0.1]))
    assert dj.tolist() == [6226178488.6321354, 8791730255.9202843, 6686743462.2953129]


def test_one_pass_gives_jmg_and_the_energy_flux():
    Tw = np.array([300.0, 1000.0, 2500.0])
    Ew = np.array([5.0, 1e9, 5e9])
    j, q = et.current_and_energy_flux(Tw[:, None], Ew, 4.5)
    assert j.shape == q.shape == (3, 3)
    np.testing.assert_array_equal(j, et.jMG(Tw[:, None], Ew, 4.5))
    np.testing.assert_array_equal(q, et.energy_flux(Tw[:, None], Ew, 4.5))
    np.testing.assert_array_equal(q / j, et.mean_energy(Tw[:, None], Ew, 4.5))
    single = np.array([[et.energy_flux(t, e, 4.5) for e in Ew] for t in Tw])
    np.testing.assert_array_equal(q, single)
    pair = et.current_and_energy_flux(2000.0, 1e9, 4.5)
    assert isinstance(pair, tuple) and all(type(v) is float for v in pair)


def test_sign_convention():
    # Cold field emission draws electrons from below the Fermi level: it
    # heats the wall. Hot emission over the barrier cools it.
    assert et.energy_flux(300.0, 5e9, 4.5) < 0
    assert et.energy_flux(2000.0, 1e9, 4.5) > 0
    Tstar = et.inversion_temperature(5e9, 4.5)
    assert et.mean_energy(Tstar - 1.0, 5e9, 4.5) < 0 < et.mean_energy(Tstar + 1.0, 5e9, 4.5)


def test_keywords_and_errors():
    with pytest.raises(ValueError, match=r"^energy_flux: Tw\[1\] = -1.0 is not above 0 K$"):
        et.energy_flux([300.0, -1.0], 1e9, 4.5)
    q = et.energy_flux([300.0, -1.0], 1e9, 4.5, errors="nan")
    assert math.isfinite(q[0]) and math.isnan(q[1])
    with pytest.raises(ValueError, match="model='classical'"):
        et.mean_energy(300.0, 1e9, 4.5, model="classical")
    with pytest.raises(TypeError):
        et.current_and_energy_flux(300.0, 1e9, 4.5, richardson=2.0)
    assert et.energy_flux(2000.0, 1e9, 4.5, richardson_factor=0.5) == 0.5 * et.energy_flux(2000.0, 1e9, 4.5)


def test_energy_distribution_broadcasts_over_energies_and_points():
    E = np.linspace(-0.5, 0.3, 9)
    one = et.energy_distribution(300.0, 5e9, 4.5, E)
    assert one.shape == (9,)
    two = et.energy_distribution(np.array([[300.0], [1000.0]]), 5e9, 4.5, E)
    assert two.shape == (2, 9)
    np.testing.assert_array_equal(two[0], one)
    np.testing.assert_array_equal(two[1], et.energy_distribution(1000.0, 5e9, 4.5, E))
    assert type(et.energy_distribution(300.0, 5e9, 4.5, 0.0)) is float
    with pytest.raises(ValueError, match="Ew"):
        et.energy_distribution(300.0, -5e9, 4.5, E)


def test_energy_distribution_integrates_to_the_current_with_its_mean():
    # Below -3 eV the transmission has fallen by exp(-3 / 0.217) ~ 1e-6.
    E = np.linspace(-3.0, 1.0, 8001)
    dj = et.energy_distribution(300.0, 5e9, 4.5, E)
    j, q = et.current_and_energy_flux(300.0, 5e9, 4.5)
    area = np.sum((dj[1:] + dj[:-1]) / 2 * np.diff(E))
    first = np.sum(((E * dj)[1:] + (E * dj)[:-1]) / 2 * np.diff(E))
    assert area / j == pytest.approx(1, abs=1e-4)
    assert first / area == pytest.approx(q / j, abs=1e-4)


def test_inversion_temperature_broadcasts_and_says_where_there_is_none():
    T = et.inversion_temperature(np.array([1e9, 5e9, 1e7]), 4.5, errors="nan")
    assert T.shape == (3,)
    assert T[0] == pytest.approx(261.0784, abs=0.01)
    assert T[1] == pytest.approx(1241.2674, abs=0.01)
    assert math.isnan(T[2])
    with pytest.raises(et.NoInversionTemperature, match="Ew = 10000000.0, Af = 4.5"):
        et.inversion_temperature(1e7, 4.5)
    assert issubclass(et.NoInversionTemperature, ValueError)
    with pytest.raises(ValueError, match=r"^inversion_temperature: Af\[1\] = -4.5 is not above 0 eV$"):
        et.inversion_temperature(1e9, [4.5, -4.5])


def test_the_interpreters_lock_is_free_during_a_call():
    Tw = np.arange(300.0, 3001.0, 1.0)
    Ew = np.logspace(7, 11, 41)[::4]
    started = threading.Event()
    worker = threading.Thread(
        target=lambda: (started.set(), et.current_and_energy_flux(Tw[:, None], Ew, 4.5, threads=1)))
    worker.start()
    started.wait()
    total = sum(i * i for i in range(200_000))
    still_computing = worker.is_alive()
    worker.join()
    assert total > 0 and still_computing


def test_mean_energy_figure_marks_zero_and_the_inversion_temperatures():
    fig = mean_energy_figure(4.5, fields=(1e9, 5e9), temperatures=np.arange(100.0, 2001.0, 50.0))
    ax = fig.axes[0]
    texts = [t.get_text() for t in ax.texts]
    assert any(t.startswith("heating") for t in texts) and any(t.startswith("cooling") for t in texts)
    assert any(np.all(np.asarray(line.get_ydata()) == 0) for line in ax.lines)
    labels = [t.get_text() for t in ax.get_legend().get_texts()]
    assert labels == ["1e9 V/m, T* = 261 K", "5e9 V/m, T* = 1241 K"]
    dots = [line for line in ax.lines if line.get_marker() == "o"]
    assert sorted(round(float(d.get_xdata()[0]), 2) for d in dots) == [261.08, 1241.27]


def test_energy_distribution_figure_shows_each_temperature_with_its_mean():
    fig = energy_distribution_figure(5e9, 4.5, temperatures=(300.0, 1500.0))
    labels = [t.get_text() for t in fig.axes[0].get_legend().get_texts()]
    assert labels[0].startswith("300 K: ⟨ε⟩ = -0.19")
    assert labels[1].startswith("1500 K")


def test_the_figures_leave_the_callers_backend_and_pyplot_alone():
    # In a fresh interpreter: this module has chosen Agg for itself. A
    # backend chosen at import would override the caller's (a notebook's
    # inline one), and a figure in pyplot's list would show twice there.
    child = """
import matplotlib
import numpy as np
from emission_tf.energy_figures import energy_distribution_figure, mean_energy_figure
mean_energy_figure(4.5, fields=(1e9,), temperatures=np.arange(200.0, 401.0, 100.0))
energy_distribution_figure(5e9, 4.5, temperatures=(300.0,), energies=np.linspace(-1.0, 1.0, 5))
import matplotlib.pyplot as plt
print(matplotlib.get_backend(), plt.get_fignums())
"""
    done = subprocess.run([sys.executable, "-c", child], capture_output=True, text=True,
                          env={**os.environ, "MPLBACKEND": "svg"})
    assert done.returncode == 0, done.stderr
    assert done.stdout == "svg []\n"


def test_the_docstring_examples_run():
    import doctest

    import emission_tf.energy
    import emission_tf.energy_figures
    for module in (emission_tf.energy, emission_tf.energy_figures):
        result = doctest.testmod(module)
        assert result.attempted > 0 and result.failed == 0, module.__name__


@pytest.mark.parametrize("call, message", [
    (lambda: et.inversion_temperature([1e9], 4.5, model="Exact"),
     "inversion_temperature: model='Exact' is not one of 'approximate', 'exact'"),
    (lambda: et.inversion_temperature(1e9, 4.5, errors="ignore"),
     "inversion_temperature: errors='ignore' is not one of 'raise', 'nan'"),
    (lambda: et.energy_distribution(300.0, 1e9, 4.5, [0.0], convergence="fast"),
     "energy_distribution: convergence='fast' is not one of 'confirmed', 'single-stage', 'none'"),
    (lambda: et.energy_distribution([300.0, 400.0], 1e9, 4.5, 0.0, model="classical"),
     "energy_distribution: model='classical' is not one of 'approximate', 'exact'"),
    (lambda: et.inversion_temperature([1e9, 1e8], [4.5, 4.0, 3.5]),
     "inversion_temperature: the shapes do not broadcast together: Ew (2,), Af (3,)"),
    (lambda: et.energy_distribution(300.0, [1e9, 1e8], 4.5, [0.0, 0.1, 0.2]),
     "energy_distribution: the shapes do not broadcast together: Tw (), Ew (2,), Af (), E (3,)"),
], ids=["inversion model", "inversion errors", "distribution convergence", "distribution model",
        "inversion shapes", "distribution shapes"])
def test_a_keyword_or_shape_error_names_the_function(call, message):
    with pytest.raises(ValueError) as raised:
        call()
    assert str(raised.value) == message
