"""The current densities of emission_tf: the program's values, NumPy
broadcasting, the errors, the strict checks of what is given, and the
interpreter's lock released."""

from __future__ import annotations

import datetime
import fractions
import math
import pydoc
import re
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

import emission_tf as et
from emission_tf import currents
from conftest import run_program
from synthetic_table import format_sci

FUNCTIONS = [et.jMG, et.jR, et.jRS, et.jFN, et.jH]
SMALLEST_NORMAL = 2.2250738585072014e-308


def test_the_programs_values_to_the_last_bit():
    assert et.jMG(2000.0, 1e9, 4.5) == 33044.536178834307
    assert et.jMG(300, 5e9, 4.5) == 3781281087.0827475
    assert type(et.jMG(300, 5e9, 4.5)) is float


def flushed(values: np.ndarray) -> np.ndarray:
    """Subnormal quotients as the program gets them: flushed to zero."""
    return np.where(np.abs(values) < SMALLEST_NORMAL, 0.0, values)


def test_values_written_by_the_program(program, tmp_path):
    # Fields 1 V/m to 1e11 V/m, one per decade, all exact doubles: the
    # Richardson-Schottky branch, the switch at 10 V/m, and five-column rows
    # where the Schottky lowering passes the work function.
    table_path = run_program(program, tmp_path, "\n".join(
        ["300.0", "3000.0", "9", "1.0", "1.0e11", "11", "T", "4.5"]) + "\n")
    table = et.read_table(table_path)
    records = table_path.read_text().splitlines()[1:]
    assert len(records) == 120 and set(table.columns) == {5, 8}
    Tw, Ew = table.Tw, table.Ew
    jMG = et.jMG(Tw, Ew, 4.5)
    expected = {"jMG": jMG, "jH/jMG": flushed(et.jH(Tw, Ew, 4.5) / jMG),
                "jR/jMG": flushed(et.jR(Tw, Ew, 4.5) / jMG),
                "jRS/jMG": flushed(et.jRS(Tw, Ew, 4.5) / jMG),
                "jFN/jMG": flushed(et.jFN(Tw, Ew, 4.5) / jMG)}
    # Column of each quantity in the record: I4, then ES13.3 fields.
    starts = {"jMG": 17, "jH/jMG": 43, "jR/jMG": 56, "jRS/jMG": 69, "jFN/jMG": 82}
    for k, record in enumerate(records):
        for name, start in starts.items():
            if start + 13 <= len(record):
                assert record[start:start + 13] == format_sci(expected[name][k]), (name, record)


def test_array_calls_give_the_single_calls_values():
    Tw = np.array([50.0, 300.0, 1200.0, 2000.0, 3000.0])
    Ew = np.array([5.0, 10.0, 1e8, 1e9, 5e9, 2e10])
    for function in FUNCTIONS:
        grid = function(Tw[:, None], Ew[None, :], 4.5)
        single = np.array([[function(t, e, 4.5) for e in Ew] for t in Tw])
        np.testing.assert_array_equal(grid, single, err_msg=function.__name__)
        np.testing.assert_array_equal(function(Tw[:, None], Ew[None, :], 4.5, threads=1), grid)


@pytest.mark.parametrize("shapes, result", [
    (((), (), ()), None),
    (((3,), (), ()), (3,)),
    (((4, 1), (1, 3), ()), (4, 3)),
    (((2, 1, 1), (3, 1), (1, 5)), (2, 3, 5)),
    (((0,), (), ()), (0,)),
], ids=["scalars", "vector", "grid", "three-dimensional", "empty"])
def test_broadcasting(shapes, result):
    values = [np.full(shape, value) for shape, value in zip(shapes, (1500.0, 1e9, 4.5))]
    j = et.jMG(*values)
    if result is None:
        assert isinstance(j, float)
    else:
        assert isinstance(j, np.ndarray) and j.shape == result and j.dtype == np.float64
        assert np.all(j == et.jMG(1500.0, 1e9, 4.5))


def test_lists_and_integers_are_taken_as_floats():
    assert et.jH([300, 2000], 1e9, 4).tolist() == [et.jH(300.0, 1e9, 4.0), et.jH(2000.0, 1e9, 4.0)]


@pytest.mark.parametrize("call, message", [
    (lambda: et.jMG(-300.0, 1e9, 4.5), "jMG: Tw = -300.0 is not above 0 K"),
    (lambda: et.jR([300, 0, -1], 1e9, 4.5), "jR: Tw[1] = 0.0 is not above 0 K"),
    (lambda: et.jRS(np.array([[300.0], [400.0]]), [[1e9, 2e9, -1.0]], 4.5),
     "jRS: Ew[0, 2] = -1.0 is negative"),
    (lambda: et.jFN(300.0, [1e9, math.nan], 4.5), "jFN: Ew[1] = nan is not a number"),
    (lambda: et.jH(np.full((2, 3), 300.0), 1e9, [4.5, 4.5, math.inf]), "jH: Af[2] = inf is infinite"),
    (lambda: et.jMG([[300.0, 400.0], [500.0, 600.0]], 1e9, [[4.5], [0.0]]), "jMG: Af[1, 0] = 0.0 is not above 0 eV"),
    # The temperatures are checked before the fields, each in order.
    (lambda: et.jMG([300.0, 300.0, -1.0], [-1.0, 1e9, 1e9], 4.5), "jMG: Tw[2] = -1.0 is not above 0 K"),
], ids=["scalar", "first of several", "broadcast", "NaN", "infinity", "column", "order"])
def test_impossible_values_are_named_with_their_index(call, message):
    with pytest.raises(ValueError) as raised:
        call()
    assert str(raised.value) == message


def test_a_failed_integration_is_a_runtime_error():
    # A temperature so small that every energy over kT overflows: the
    # integrand is not a number anywhere and cannot converge.
    with pytest.raises(RuntimeError, match=r"^jMG: the Romberg integration did not converge"):
        et.jMG(1e-300, 1e9, 4.5)
    with pytest.raises(et.IntegrationError, match=r"at \[1, 0\]: Tw = 1e-300, Ew = 1000000000.0, Af = 4.5$"):
        et.jMG([[2000.0], [1e-300]], [1e9, 1e8], 4.5)


def test_the_interpreters_lock_is_free_during_a_call():
    # With a switch interval far beyond the test, the interpreter never
    # takes the lock from a thread; a thread hands it over only where it
    # waits or where compiled code releases it. The worker holds the lock
    # from started.set() into the call, so this thread counts a step only
    # if the call released the lock, and the worker, back from the call,
    # sees the steps counted meanwhile. No clock decides anything.
    Tw = np.arange(300.0, 3001.0, 1.0)
    Ew = np.logspace(7, 11, 41)[::4]
    started, finished = threading.Event(), threading.Event()
    steps = [0]
    seen_after_the_call = []

    def call() -> None:
        started.set()
        et.jMG(Tw[:, None], Ew, 4.5, threads=1)
        seen_after_the_call.append(steps[0])
        finished.set()

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000.0)
    try:
        worker = threading.Thread(target=call)
        worker.start()
        started.wait()
        while not finished.is_set():
            steps[0] += 1
            time.sleep(0)  # hands the lock over, so the worker can return
        worker.join()
    finally:
        sys.setswitchinterval(interval)
    assert seen_after_the_call[0] > 0


# What NumPy would quietly take as float64, and each function must refuse.
NOT_REAL = [
    (None, "is None"),
    ("2000", "is text"),
    (b"2000", "is text"),
    (2000 + 0j, "is complex"),
    (np.complex128(2000), "is complex"),
    (np.array([2000.0 + 1j, 300.0]), "holds complex numbers"),
    (["2000", "300"], "holds strings"),
    (np.array([b"2000"]), "holds bytes"),
    (np.array(["2020-01-01"], dtype="datetime64[D]"), "holds dates"),
    (np.array([5], dtype="timedelta64[s]"), "holds time spans"),
    ([2000.0, None], "holds Python objects"),
    ([fractions.Fraction(1, 2)], "holds Python objects"),
    ([datetime.datetime(2020, 1, 1)], "holds Python objects"),
    (np.array([True, False]), "holds booleans"),
    (True, "holds booleans"),
    (np.ma.masked_array([2000.0, 300.0], mask=[False, True]), "is a masked array"),
    (np.ma.masked_array([2000.0, 300.0]), "is a masked array"),
]


@pytest.mark.parametrize("function", FUNCTIONS, ids=lambda f: f.__name__)
@pytest.mark.parametrize("position", [0, 1, 2], ids=["Tw", "Ew", "Af"])
@pytest.mark.parametrize("value, says", NOT_REAL, ids=[repr(v)[:30] for v, _ in NOT_REAL])
def test_what_is_not_real_numbers_is_a_type_error_naming_the_argument(function, position, value, says):
    arguments = [2000.0, 1e9, 4.5]
    arguments[position] = value
    name = ("Tw", "Ew", "Af")[position]
    with pytest.raises(TypeError, match=rf"^{function.__name__}: {name}\b.* {says}"):
        function(*arguments)


@pytest.mark.parametrize("value, says", NOT_REAL, ids=[repr(v)[:30] for v, _ in NOT_REAL])
def test_schottky_lowering_is_as_strict(value, says):
    with pytest.raises(TypeError, match=rf"^schottky_lowering: Ew\b.* {says}"):
        et.schottky_lowering(value)


def test_real_numbers_of_every_kind_are_taken():
    expected = et.jMG(2000.0, 1e9, 4.5)
    for Tw in (2000, np.int16(2000), np.uint32(2000), np.float32(2000), np.array(2000, dtype=np.int64),
               [2000], (2000.0,), np.array([2000.0], dtype=np.float16)):
        assert np.all(et.jMG(Tw, 1e9, 4.5) == expected), repr(Tw)


@pytest.mark.parametrize("threads, error, message", [
    (0, ValueError, "threads = 0 is not a whole number from 1 to 256"),
    (-1, ValueError, "threads = -1 is not a whole number from 1 to 256"),
    (257, ValueError, "threads = 257 is not"),
    (10**9, ValueError, "threads = 1000000000 is not"),
    (2.5, TypeError, "threads must be None or a whole number from 1 to 256, not 2.5"),
    (2.0, TypeError, "not 2.0"),
    ("2", TypeError, "not '2'"),
    (True, TypeError, "not True"),
], ids=["0", "-1", "257", "1e9", "2.5", "2.0", "text", "bool"])
@pytest.mark.parametrize("scalar", [True, False], ids=["scalar call", "array call"])
def test_threads_is_a_whole_number_from_1_to_256(threads, error, message, scalar):
    Tw = 2000.0 if scalar else np.full((3, 4), 2000.0)
    with pytest.raises(error, match=rf"^jMG: .*{re.escape(message)}"):
        et.jMG(Tw, 1e9, 4.5, threads=threads)


@pytest.mark.parametrize("threads", [None, 1, 2, 256, np.int64(3)])
def test_every_thread_count_in_range_gives_the_same_values(threads):
    Tw, Ew = np.linspace(300.0, 3000.0, 7)[:, None], np.geomspace(1e8, 1e10, 5)
    np.testing.assert_array_equal(et.jMG(Tw, Ew, 4.5, threads=threads), et.jMG(Tw, Ew, 4.5, threads=1))
    assert et.jMG(2000.0, 1e9, 4.5, threads=threads) == et.jMG(2000.0, 1e9, 4.5)


def test_shapes_that_do_not_broadcast_are_named():
    with pytest.raises(ValueError, match=r"^jMG: the shapes do not broadcast together: Tw \(2,\), Ew \(3,\), Af \(\)"):
        et.jMG([300.0, 400.0], [1e8, 1e9, 1e10], 4.5)


def test_schottky_lowering_is_the_librarys():
    # 3.794687303e-5 * sqrt(Ew), as jMG, jRS and jFN use it.
    assert et.schottky_lowering(1e9) == 3.794687303e-5 * math.sqrt(1e9)
    fields = np.array([[0.0, 1.0], [1e8, 1.4e10]])
    np.testing.assert_array_equal(et.schottky_lowering(fields), 3.794687303e-5 * np.sqrt(fields))
    assert isinstance(et.schottky_lowering(np.float32(4.0)), float)
    with pytest.raises(ValueError, match=r"^schottky_lowering: Ew\[1, 0\] = -1.0 is negative$"):
        et.schottky_lowering([[1e9, 1e8], [-1.0, 1e8]])
    with pytest.raises(ValueError, match=r"^schottky_lowering: Ew = nan is not a number$"):
        et.schottky_lowering(math.nan)


def test_version_is_the_programs(program):
    done = subprocess.run([str(program), "--version"], capture_output=True, text=True, check=True)
    assert done.stdout == f"emission_TF {et.__version__}\n"
    assert re.fullmatch(r"\d+\.\d+\.\d+", et.__version__)


PUBLIC = ["CurvedBarrier", "Derivatives", "IntegrationError", "NoInversionTemperature", "ResultTable", "TableFormatError",
          "current_and_energy_flux", "derivatives", "energy_distribution", "energy_flux", "inversion_temperature", "jFN", "jH", "jMG", "jR", "jRS",
          "mean_energy", "read_table", "schottky_lowering"]


def test_only_public_names_are_shown():
    assert sorted(et.__all__) == PUBLIC
    assert dir(et) == sorted(PUBLIC + ["__version__"])
    text = pydoc.render_doc(et, renderer=pydoc.plaintext)
    assert "__getattr__" not in text and "__dir__" not in text
    for name in PUBLIC:
        assert name in text
    assert f"VERSION\n    {et.__version__}" in text
    with pytest.raises(AttributeError, match="has no attribute 'jmg'"):
        et.jmg


@pytest.mark.parametrize("keyword, value, message", [
    ("model", 1, "model must be 'approximate', 'exact' or a CurvedBarrier, not 1"),
    ("model", None, "model must be 'approximate', 'exact' or a CurvedBarrier, not None"),
    ("errors", b"nan", "errors must be a string, not b'nan'"),
    ("convergence", ["none"], "convergence must be a string, not ['none']"),
    ("richardson_factor", "0.5", "richardson_factor must be a real number, not '0.5'"),
    ("richardson_factor", 0.5j, "richardson_factor must be a real number, not 0.5j"),
    ("richardson_factor", None, "richardson_factor must be a real number, not None"),
], ids=["model int", "model None", "errors bytes", "convergence list", "factor text", "factor complex",
        "factor None"])
@pytest.mark.parametrize("scalar", [True, False], ids=["scalar call", "array call"])
def test_keywords_of_the_wrong_kind_are_type_errors_naming_them(keyword, value, message, scalar):
    Tw = 2000.0 if scalar else [2000.0, 300.0]
    with pytest.raises(TypeError, match=rf"^jRS: {re.escape(message)}$"):
        et.jRS(Tw, 1e9, 4.5, **{keyword: value})


def test_an_unknown_choice_names_the_function_too():
    with pytest.raises(ValueError, match=r"^jMG: model='Exact' is not one of 'approximate', 'exact'$"):
        et.jMG([2000.0], 1e9, 4.5, model="Exact")


# Integers no double holds, wherever a real number is taken.
TOO_LARGE = [
    (lambda v: et.jMG(v, 1e9, 4.5), r"jMG: Tw = 10\*\*400\.0 \(an integer\)"),
    (lambda v: et.jRS(2000.0, -v, 4.5), r"jRS: Ew = -10\*\*400\.0 \(an integer\)"),
    (lambda v: et.jMG([2000, v], 1e9, 4.5), r"jMG: Tw = 10\*\*400\.0 \(an integer\)"),
    (lambda v: et.jMG(2000.0, 1e9, 4.5, richardson_factor=v), r"jMG: richardson_factor = 10\*\*400\.0 \(an integer\)"),
    (lambda v: et.schottky_lowering(v), r"schottky_lowering: Ew = 10\*\*400\.0 \(an integer\)"),
    (lambda v: et.energy_flux(2000.0, [[1e9], [v]], 4.5), r"energy_flux: Ew = 10\*\*400\.0 \(an integer\)"),
    (lambda v: et.inversion_temperature(v, 4.5), r"inversion_temperature: Ew = 10\*\*400\.0 \(an integer\)"),
    (lambda v: et.energy_distribution(2000.0, 1e9, 4.5, [0.0, v]), r"energy_distribution: E = 10\*\*400\.0 \(an integer\)"),
]


@pytest.mark.parametrize("call, message", TOO_LARGE, ids=[m.split(":")[0] + str(i) for i, (_, m) in
                                                          enumerate(TOO_LARGE)])
def test_an_integer_no_double_holds_is_a_value_error_naming_function_and_argument(call, message):
    with pytest.raises(ValueError, match=rf"^{message} is beyond the largest double, about 1\.8e308$"):
        call(10**400)


def test_integers_beyond_64_bits_that_a_double_holds_are_taken():
    assert et.jRS([2**70], 1e9, 4.5)[0] == et.jRS(float(2**70), 1e9, 4.5)
    assert et.jRS(2000.0, 1e9, 4.5, richardson_factor=2**70) == et.jRS(2000.0, 1e9, 4.5, richardson_factor=2.0**70)


def test_a_grid_in_blocks_gives_the_values_and_the_errors_of_one_call(monkeypatch):
    # A grid of 12 temperatures by 5 fields (and by 2 work functions) in
    # blocks of 2 rows, against the same grid in one compiled call.
    Tw = np.linspace(300.0, 3000.0, 12)[:, None, None]
    Ew, Af = np.geomspace(1e8, 1e10, 5)[:, None], np.array([4.5, 3.0])
    whole_j = et.jMG(Tw, Ew, Af)
    whole_pair = et.current_and_energy_flux(Tw, Ew, Af)
    monkeypatch.setattr(currents, "_BLOCK_POINTS", 20)
    monkeypatch.setattr(currents, "_BLOCK_ROWS", 2)
    np.testing.assert_array_equal(et.jMG(Tw, Ew, Af), whole_j)
    for blocked, whole in zip(et.current_and_energy_flux(Tw, Ew, Af), whole_pair):
        np.testing.assert_array_equal(blocked, whole)
    bad = Tw.copy()
    bad[9, 0, 0] = -1.0
    with pytest.raises(ValueError, match=r"^jMG: Tw\[9, 0, 0\] = -1.0 is not above 0 K$"):
        et.jMG(bad, Ew, Af)
    nan = et.jMG(bad, Ew, Af, errors="nan")
    assert np.isnan(nan[9]).all() and np.array_equal(np.delete(nan, 9, axis=0), np.delete(whole_j, 9, axis=0))
    cold = Tw.copy()
    cold[7] = 1e-300  # integrations that do not converge (as above)
    monkeypatch.setattr(currents, "_BLOCK_POINTS", 1 << 20)
    with pytest.raises(et.IntegrationError, match=r" at \[7, 0, \d\]: Tw = 1e-300") as whole:
        et.jMG(cold, Ew, Af)
    monkeypatch.setattr(currents, "_BLOCK_POINTS", 20)
    with pytest.raises(et.IntegrationError) as blocked:
        et.jMG(cold, Ew, Af)
    assert str(blocked.value) == str(whole.value)
