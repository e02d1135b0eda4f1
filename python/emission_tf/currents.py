"""The current densities of emission_TF on NumPy arrays (see the package's
documentation): broadcasting and shapes here, the computation in the
compiled module _core (the C++ package EmissionTF)."""

from __future__ import annotations

import math

import numpy as np

try:
    from . import _core
except ImportError as error:  # the package's sources without the build
    raise ImportError(
        "emission_tf's compiled part _core is missing: build the project with CMake "
        "(with Debian's pybind11-dev installed) and put build/python on PYTHONPATH, "
        "or install it with cmake --install") from error

IntegrationError = _core.IntegrationError

_ARGUMENT_NAMES = ("Tw", "Ew", "Af")


def _index_text(index: tuple[int, ...]) -> str:
    return "[" + ", ".join(str(i) for i in index) + "]" if index else ""


def _own_index(flat_index: int, shape: tuple[int, ...], own_shape: tuple[int, ...]) -> tuple[int, ...]:
    """The index in an argument of `own_shape` of the point at `flat_index`
    of the broadcast `shape`. The first offending point of the broadcast
    array is the argument's own first offending value: broadcasting repeats
    values, it never reorders them."""
    full = np.unravel_index(flat_index, shape) if shape else ()
    own = full[len(shape) - len(own_shape):]
    return tuple(0 if size == 1 else int(i) for i, size in zip(own, own_shape))


# What a scalar call takes without the arrays' cost.
_SCALARS = (float, int, np.floating, np.integer)


def _evaluate(name: str, at_points, at_point, Tw, Ew, Af, threads: int | None, options: dict):
    """`options` are the keywords model, richardson_factor, errors and
    convergence; the compiled part checks them and names a bad one."""
    if isinstance(Tw, _SCALARS) and isinstance(Ew, _SCALARS) and isinstance(Af, _SCALARS):
        try:
            return at_point(float(Tw), float(Ew), float(Af), **options)
        except (_core.ArgumentError, IntegrationError) as error:
            raise _in_python_terms(name, error, (), ((), (), ())) from None
    arrays = [np.asarray(value, dtype=np.float64) for value in (Tw, Ew, Af)]
    shape = np.broadcast_shapes(*(array.shape for array in arrays))
    # A single value serves every point as it is: the compiled part takes
    # one value for all, so only the others are spread to the full shape.
    spread = math.prod(shape) > 0
    flat = [array.reshape(-1) if spread and array.size == 1
            else np.ascontiguousarray(np.broadcast_to(array, shape)).reshape(-1) for array in arrays]
    try:
        values = at_points(*flat, 0 if threads is None else int(threads), **options)
    except (_core.ArgumentError, IntegrationError) as error:
        raise _in_python_terms(name, error, shape, [array.shape for array in arrays]) from None
    # A quantity with several outputs (current_and_energy_flux) gives a
    # tuple of flat arrays, one per output.
    if isinstance(values, tuple):
        return tuple(float(v[0]) if shape == () else v.reshape(shape) for v in values)
    if shape == ():
        return float(values[0])
    return values.reshape(shape)


def _options(model: str, richardson_factor: float, errors: str, convergence: str) -> dict:
    """The keywords every function takes (see the package's documentation):
    model "approximate" (emission_TF's) or "exact" (Murphy-Good's v(y));
    richardson_factor, a multiplier of the Richardson constant (scales jMG,
    jR and jRS; jFN and jH carry none); errors "raise" or "nan" (NaN at an
    impossible point or a failed integration); convergence "confirmed",
    "single-stage" or "none", the stopping rule of the integration."""
    return {"model": model, "richardson_factor": float(richardson_factor), "errors": errors,
            "convergence": convergence}


def _in_python_terms(name: str, error: Exception, shape: tuple[int, ...], shapes) -> Exception:
    """The compiled part's error, with the argument's index in its own
    shape (ValueError) or the point's index in the broadcast shape
    (IntegrationError)."""
    if isinstance(error, IntegrationError):
        flat_index, tw, ew, af, failure = error.args
        where = _index_text(_own_index(flat_index, shape, shape))
        place = f" at {where}" if where else ""
        return IntegrationError(f"{name}: {failure}{place}: Tw = {tw!r}, Ew = {ew!r}, Af = {af!r}")
    position, flat_index, value, reason = error.args
    index = _own_index(flat_index, shape, shapes[position])
    return ValueError(f"{name}: {_ARGUMENT_NAMES[position]}{_index_text(index)} = {value!r} {reason}")


def jMG(Tw, Ew, Af, *, threads: int | None = None, model: str = "approximate",
        richardson_factor: float = 1.0, errors: str = "raise", convergence: str = "confirmed"):
    """Murphy-Good thermo-field current density (A/m**2) at wall temperature
    Tw (K), field Ew (V/m) and work function Af (eV): the closed-form term
    plus the Romberg integral of the Murphy-Good integrand; below 10 V/m the
    Richardson-Schottky value. The points of one field value share the
    barrier transmission, so a grid of temperatures by fields costs a
    fraction of its single calls (costs: README's table "What a call
    costs").
    Raises ValueError for an impossible value, IntegrationError when an
    integration does not converge (the first such point is named)."""
    return _evaluate("jMG", _core.jMG, _core.jMG_at, Tw, Ew, Af, threads,
                     _options(model, richardson_factor, errors, convergence))


def jR(Tw, Ew, Af, *, threads: int | None = None, model: str = "approximate",
        richardson_factor: float = 1.0, errors: str = "raise", convergence: str = "confirmed"):
    """Richardson current density (A/m**2): A Tw**2 exp(-Af/kT), thermionic
    emission without field (Ew is checked but does not enter it)."""
    return _evaluate("jR", _core.jR, _core.jR_at, Tw, Ew, Af, threads,
                     _options(model, richardson_factor, errors, convergence))


def jRS(Tw, Ew, Af, *, threads: int | None = None, model: str = "approximate",
        richardson_factor: float = 1.0, errors: str = "raise", convergence: str = "confirmed"):
    """Richardson-Schottky current density (A/m**2): thermionic emission
    over the barrier lowered by 3.794687303e-5 sqrt(Ew) eV; meaningless once
    that lowering reaches Af."""
    return _evaluate("jRS", _core.jRS, _core.jRS_at, Tw, Ew, Af, threads,
                     _options(model, richardson_factor, errors, convergence))


def jFN(Tw, Ew, Af, *, threads: int | None = None, model: str = "approximate",
        richardson_factor: float = 1.0, errors: str = "raise", convergence: str = "confirmed"):
    """Fowler-Nordheim current density (A/m**2): cold field emission (Tw is
    checked but does not enter it); NaN at Ew = 0, meaningless once the
    Schottky lowering reaches Af."""
    return _evaluate("jFN", _core.jFN, _core.jFN_at, Tw, Ew, Af, threads,
                     _options(model, richardson_factor, errors, convergence))


def jH(Tw, Ew, Af, *, threads: int | None = None, model: str = "approximate",
        richardson_factor: float = 1.0, errors: str = "raise", convergence: str = "confirmed"):
    """The interpolation formula jH (A/m**2) for thermo-field emission (Af
    is checked but does not enter it). Below about 1029 K it is negative
    between the two fields where its denominator vanishes."""
    return _evaluate("jH", _core.jH, _core.jH_at, Tw, Ew, Af, threads,
                     _options(model, richardson_factor, errors, convergence))
