"""The current densities of emission_tf: the program's values, NumPy
broadcasting, the errors, and the interpreter's lock released."""

from __future__ import annotations

import math
import sys
import threading
import time

import numpy as np
import pytest

import emission_tf as et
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
