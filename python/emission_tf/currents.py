"""The current densities of emission_TF on NumPy arrays: the checks and the
broadcasting here, the computation in the compiled module _core (the C++
package EmissionTF), bit for bit the program's values."""

from __future__ import annotations

import math
from typing import Callable, Literal, Sequence

import numpy as np
from numpy.typing import ArrayLike, NDArray

from ._arguments import is_real_scalar, real_array, real_value, thread_count
from .models import CurvedBarrier, Model

try:
    from . import _core
except ImportError as error:  # the package's sources without the build
    raise ImportError(
        "emission_tf's compiled part _core is missing: install the package with "
        "'pip install .' in the project's folder, or build it with CMake and put "
        "build/python on PYTHONPATH") from error

__all__ = ["jMG", "jR", "jRS", "jFN", "jH", "schottky_lowering", "IntegrationError"]

IntegrationError = _core.IntegrationError
IntegrationError.__doc__ = """The integration of jMG did not converge at a point (a RuntimeError).

The message names the function, the failure, the point's index in the
broadcast shape and its Tw, Ew and Af. It happens only where the arithmetic
overflows: fields above about 2e37 V/m, temperatures near 1e-300 K. (Below
about 1e-160 K, A Tw**2 itself underflows and jMG is NaN.)
"""

_ARGUMENT_NAMES = ("Tw", "Ew", "Af")

ErrorMode = Literal["raise", "nan"]
ConvergenceRule = Literal["confirmed", "single-stage", "none"]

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


# The integrations' relative tolerance by default: the program's.
DEFAULT_RTOL = 1e-5


def _options(name: str, model: Model, richardson_factor: float, errors: ErrorMode, convergence: ConvergenceRule,
             rtol: float = DEFAULT_RTOL) -> tuple:
    """The keywords every function takes, checked for their kind here and
    for their value by the compiled part, in the compiled part's order."""
    for keyword, value in (("errors", errors), ("convergence", convergence)):
        if not isinstance(value, str):
            raise TypeError(f"{name}: {keyword} must be a string, not {value!r}")
    if not isinstance(model, (str, CurvedBarrier)):
        raise TypeError(f"{name}: model must be 'approximate', 'exact' or a CurvedBarrier, not {model!r}")
    if type(richardson_factor) is not float and not is_real_scalar(richardson_factor):
        raise TypeError(f"{name}: richardson_factor must be a real number, not {richardson_factor!r}")
    if type(rtol) is not float and not is_real_scalar(rtol):
        raise TypeError(f"{name}: rtol must be a real number, not {rtol!r}")
    return (model, real_value(name, "richardson_factor", richardson_factor), errors, convergence,
            real_value(name, "rtol", rtol))


def _keyword_error(name: str, error: ValueError) -> ValueError:
    """A ValueError of the compiled part about a keyword's value, named by
    the function (the library's own C++ name left out)."""
    text = str(error)
    if text.startswith("emission::"):
        text = text.split(": ", 1)[-1]
    return ValueError(f"{name}: {text}")


def _with_error(name: str, return_error: bool) -> bool:
    """The keyword return_error, which must be True or False."""
    if return_error is not True and return_error is not False and not isinstance(return_error, np.bool_):
        raise TypeError(f"{name}: return_error must be True or False, not {return_error!r}")
    return bool(return_error)


def _broadcast_shape(name: str, arguments: Sequence[str], arrays: Sequence[np.ndarray]) -> tuple[int, ...]:
    """The shape the arrays broadcast to; ValueError naming the arguments'
    shapes where they do not."""
    try:
        return np.broadcast_shapes(*(array.shape for array in arrays))
    except ValueError:
        shapes = ", ".join(f"{argument} {array.shape}" for argument, array in zip(arguments, arrays))
        raise ValueError(f"{name}: the shapes do not broadcast together: {shapes}") from None


# A large array call runs in blocks of about _BLOCK_POINTS points, so that
# the compiled part's working arrays (the points' grouping by field) and
# the arguments spread to the broadcast shape (a grid of temperatures by
# fields) are held for a block at a time, beside the result, rather than
# for every point. It does so where they would be large: where arguments
# must be spread, in blocks of whole rows, at least _BLOCK_ROWS of them,
# so that the points of one field still share its transmission table
# (broadcasts of longer rows run in one piece); and where the fields vary,
# in blocks of consecutive points. One field for all needs no blocks.
_BLOCK_POINTS = 1 << 18
_BLOCK_ROWS = 32


def _evaluate(name: str, at_points: Callable, at_point: Callable, Tw: ArrayLike, Ew: ArrayLike, Af: ArrayLike,
              threads: int | None, options: tuple) -> float | NDArray[np.float64] | tuple:
    """The quantity at the points: `at_point` computes a single one,
    `at_points` flat arrays of them. A quantity of several outputs
    (current_and_energy_flux) gives a tuple of them."""
    count = thread_count(name, threads)
    if is_real_scalar(Tw) and is_real_scalar(Ew) and is_real_scalar(Af):
        try:
            return at_point(float(Tw), float(Ew), float(Af), *options)
        except (_core.ArgumentError, IntegrationError) as error:
            raise _in_python_terms(name, error, (), ((), (), ())) from None
        except ValueError as error:  # a keyword's value
            raise _keyword_error(name, error) from None
        except OverflowError:  # an int beyond the doubles
            for argument, value in zip(_ARGUMENT_NAMES, (Tw, Ew, Af)):
                real_value(name, argument, value)
            raise
    arrays = [real_array(name, argument, value) for argument, value in zip(_ARGUMENT_NAMES, (Tw, Ew, Af))]
    shape = _broadcast_shape(name, _ARGUMENT_NAMES, arrays)
    call = _Call(name, at_points, count, options, shape, [array.shape for array in arrays])
    points = math.prod(shape)
    # A single value serves every point as it is (the compiled part takes
    # one value for all), and an argument of the full shape is passed as
    # it lies; only the others are spread.
    spread = any(array.size != 1 and array.shape != shape for array in arrays)
    row = points // shape[0] if shape and points else 0
    if points <= _BLOCK_POINTS or (spread and row * _BLOCK_ROWS > _BLOCK_POINTS) or (
            not spread and arrays[1].size == 1):
        outputs = call.at(*(array.reshape(-1) if array.size == 1 and points else
                            np.ascontiguousarray(np.broadcast_to(array, shape)).reshape(-1) for array in arrays))
        if shape == ():
            outputs = tuple(float(output[0]) for output in outputs)
    else:
        # Blocks of rows of the broadcast shape, or of the flat points.
        layout = shape if spread else (points,)
        arrays = arrays if spread else [array.reshape(-1) for array in arrays]
        row = points // layout[0]
        step = _BLOCK_POINTS // row
        outputs = None
        for first in range(0, layout[0], step):
            end = min(layout[0], first + step)
            block = call.at(*(array.reshape(-1) if array.size == 1 else
                              np.ascontiguousarray(np.broadcast_to(array, layout)[first:end]).reshape(-1)
                              for array in arrays), offset=first * row)
            if outputs is None:
                outputs = tuple(np.empty(points) for _ in block)
            for output, values in zip(outputs, block):
                output[first * row:end * row] = values
    if shape != ():
        outputs = tuple(output.reshape(shape) for output in outputs)
    return outputs if call.several else outputs[0]


class _Call:
    """The compiled part's array function with the call's threads and
    options, for all of the call's points or a block of them; its errors
    in Python's terms, in the broadcast `shape` of arguments of `shapes`."""

    def __init__(self, name: str, at_points: Callable, threads: int, options: tuple, shape: tuple[int, ...],
                 shapes: list[tuple[int, ...]]) -> None:
        self.name, self.at_points, self.threads, self.options = name, at_points, threads, options
        self.shape, self.shapes = shape, shapes
        self.several = False

    def at(self, Tw: np.ndarray, Ew: np.ndarray, Af: np.ndarray, offset: int = 0) -> tuple[np.ndarray, ...]:
        """The flat outputs at flat points, the first of which is the
        broadcast shape's point `offset`."""
        try:
            values = self.at_points(Tw, Ew, Af, self.threads, *self.options)
        except (_core.ArgumentError, IntegrationError) as error:
            raise _in_python_terms(self.name, error, self.shape, self.shapes, offset) from None
        except ValueError as error:  # a keyword's value
            raise _keyword_error(self.name, error) from None
        # Several outputs come as a tuple of flat arrays, one per output.
        self.several = isinstance(values, tuple)
        return values if self.several else (values,)


def _in_python_terms(name: str, error: Exception, shape: tuple[int, ...],
                     shapes: Sequence[tuple[int, ...] | None], offset: int = 0) -> Exception:
    """The compiled part's error, with the argument's index in its own
    shape (ValueError) or the point's index in the broadcast shape
    (IntegrationError); `offset` is the flat index in the broadcast shape
    of the compiled call's first point."""
    if isinstance(error, IntegrationError):
        flat_index, tw, ew, af, failure = error.args
        where = _index_text(_own_index(offset + flat_index, shape, shape))
        place = f" at {where}" if where else ""
        return IntegrationError(f"{name}: {failure}{place}: Tw = {tw!r}, Ew = {ew!r}, Af = {af!r}")
    position, flat_index, value, reason = error.args
    index = _own_index(offset + flat_index, shape, shapes[position])
    return ValueError(f"{name}: {_ARGUMENT_NAMES[position]}{_index_text(index)} = {value!r} {reason}")


# The sections that every current density shares, in numpydoc form.
_COMMON = """
    Parameters
    ----------
    Tw : float or array_like
        Wall temperature (K), above 0.
    Ew : float or array_like
        Applied field (V/m), 0 or more.
    Af : float or array_like
        Work function (eV), above 0.
    threads : int, optional
        Threads for an array call, a whole number from 1 to 256; None (the
        default) uses every core. The result does not depend on it.
    model : {"approximate", "exact"} or CurvedBarrier
        The barrier of jMG: "approximate" (the default) is the program's
        closed approximation of the planar barrier function v(y), "exact"
        Murphy and Good's v(y) from elliptic integrals (jMG differs by up
        to a few tenths of a per cent), a CurvedBarrier a tip's barrier.
        The closed formulas do not depend on it.
    richardson_factor : float
        Multiplier of the Richardson constant 1201744.27 A/(m**2 K**2), for
        a fitted effective constant; positive and finite (default 1). It
        scales jMG, jR and jRS; jFN and jH carry no Richardson constant.
    errors : {"raise", "nan"}
        "raise" (the default) raises for an impossible point or a failed
        integration; "nan" gives NaN at exactly those points instead.
    convergence : {"confirmed", "single-stage", "none"}
        The stopping rule of jMG's Romberg integration; "confirmed" (the
        default) is the program's (manual: accuracy).
    {integral}
    Returns
    -------
    float or numpy.ndarray
        The current density (A/m**2): a float when Tw, Ew and Af are
        scalars, else a float64 array of their broadcast shape.

    Raises
    ------
    TypeError
        An argument that is not real numbers (None, text, complex numbers,
        dates, Python objects, a masked array), `threads` not None nor a
        whole number, a keyword of the wrong kind, or an unknown keyword.
    ValueError
        A temperature not above 0 K, a negative field, a work function not
        above 0 eV, NaN or infinity, an integer beyond the largest double
        (the message names the argument and the first offending index in
        its own shape; with errors="nan" NaN there instead, except for the
        integer); `threads` outside 1-256; an unknown model, errors or
        convergence, a richardson_factor not positive and finite, an rtol
        not within [1e-12, 1e-2]; shapes that do not broadcast.
    KeyboardInterrupt
        Control-C during an array call: the call stops within a fraction
        of a second and leaves nothing running.
"""


def _with_section(placeholder: str, text: str) -> Callable[[Callable], Callable]:
    """A decorator that puts `text`, sections that several functions share,
    in place of the docstring's line "{placeholder}"."""
    line = f"    {{{placeholder}}}\n"

    def insert(function: Callable) -> Callable:
        if function.__doc__ is None:  # python -OO strips docstrings
            return function
        if line not in function.__doc__:
            raise ValueError(f"{function.__name__}'s docstring has no line {line.strip()}")
        function.__doc__ = function.__doc__.replace(line, text)
        return function
    return insert


# The keywords of an integral quantity, in numpydoc form.
_INTEGRAL = """rtol : float
        Relative tolerance of the Romberg integration, a finite number
        within [1e-12, 1e-2]; the default 1e-5 is the program's and gives
        its bits (manual: python_options).
    return_error : bool
        True: return (value, error) instead of the value, the error the
        absolute estimate of the value's integration error (NaN where the
        value is NaN), a bound in practice under the default convergence;
        the value is the one given without it, bit for bit.
"""

_documented = _with_section("common", _COMMON.lstrip("\n").replace("    {integral}\n", "\n"))
_documented_integral = _with_section("common", _COMMON.lstrip("\n").replace("{integral}", _INTEGRAL).replace(
    """scalars, else a float64 array of their broadcast shape.
""", """scalars, else a float64 array of their broadcast shape; with
        return_error, the tuple (value, error) of two such.
"""))


@_documented_integral
def jMG(Tw: ArrayLike, Ew: ArrayLike, Af: ArrayLike, *, threads: int | None = None, model: Model = "approximate",
        richardson_factor: float = 1.0, errors: ErrorMode = "raise", convergence: ConvergenceRule = "confirmed",
        rtol: float = DEFAULT_RTOL, return_error: bool = False
        ) -> float | NDArray[np.float64] | tuple[float, float] | tuple[NDArray[np.float64], NDArray[np.float64]]:
    """Murphy-Good thermo-field current density (A/m**2).

    The current of the wall's Fermi-Dirac electrons through and over the
    image-force barrier lowered by the field: a closed-form term for the
    levels above the barrier plus the Romberg integral of the Murphy-Good
    integrand; below 10 V/m the Richardson-Schottky value. Valid from
    cryogenic temperatures to far above melting; 0 where the current lies
    below the smallest double. Its accuracy against a converged quadrature
    of the same model is stated in the manual: accuracy.

    The points of one field value share the barrier's transmission, so a
    grid of temperatures by fields costs a fraction of its single calls
    (some 5 microseconds at a typical point, alone).

    {common}
    IntegrationError
        The integration did not converge at a point (a RuntimeError); only
        where the arithmetic overflows.

    Examples
    --------
    >>> import numpy as np
    >>> import emission_tf as et
    >>> et.jMG(2000.0, 1e9, 4.5)
    33044.53617883431
    >>> j = et.jMG([[1000.0], [2000.0]], [1e8, 1e9, 1e10], 4.5)
    >>> j.shape
    (2, 3)
    >>> print(np.array2string(j, precision=3))
    [[2.181e-09 1.593e-04 5.283e+12]
     [2.025e+02 3.304e+04 6.374e+12]]
    >>> round(et.jMG(2000.0, 1e9, 4.5, model="exact"), 1)
    33052.9
    >>> et.jMG([2000.0, -1.0], 1e9, 4.5, errors="nan")
    array([33044.53617883,            nan])
    >>> j, error = et.jMG(2000.0, 1e9, 4.5, return_error=True)
    >>> j == et.jMG(2000.0, 1e9, 4.5)
    True
    >>> abs(j - 33044.4829210682) <= 1.5 * error      # the converged value
    True
    >>> round(et.jMG(2000.0, 1e9, 4.5, rtol=1e-9), 4)
    33044.4829
    """
    options = _options("jMG", model, richardson_factor, errors, convergence, rtol)
    if _with_error("jMG", return_error):
        return _evaluate("jMG", _core.jMG_estimate, _core.jMG_estimate_at, Tw, Ew, Af, threads, options)
    return _evaluate("jMG", _core.jMG, _core.jMG_at, Tw, Ew, Af, threads, options)


@_documented
def jR(Tw: ArrayLike, Ew: ArrayLike, Af: ArrayLike, *, threads: int | None = None, model: Model = "approximate",
        richardson_factor: float = 1.0, errors: ErrorMode = "raise",
        convergence: ConvergenceRule = "confirmed") -> float | NDArray[np.float64]:
    """Richardson current density (A/m**2): thermionic emission, no field.

    A Tw**2 exp(-Af/kT) with A = 1201744.27 A/(m**2 K**2). Ew does not enter
    it, but is checked like the other arguments, so that all five current
    densities take the same points. It misses the Schottky lowering.

    {common}

    Examples
    --------
    >>> import emission_tf as et
    >>> et.jR(2000.0, 0.0, 4.5)
    22.207672452018922
    """
    return _evaluate("jR", _core.jR, _core.jR_at, Tw, Ew, Af, threads,
                     _options("jR", model, richardson_factor, errors, convergence))


@_documented
def jRS(Tw: ArrayLike, Ew: ArrayLike, Af: ArrayLike, *, threads: int | None = None, model: Model = "approximate",
        richardson_factor: float = 1.0, errors: ErrorMode = "raise",
        convergence: ConvergenceRule = "confirmed") -> float | NDArray[np.float64]:
    """Richardson-Schottky current density (A/m**2).

    Thermionic emission over the barrier lowered by the field,
    A Tw**2 exp(-(Af - schottky_lowering(Ew))/kT); below 10 V/m it is jMG
    bit for bit. Valid at high temperature and moderate field, where
    tunnelling is negligible; meaningless once the lowering reaches Af.

    {common}

    Examples
    --------
    >>> import emission_tf as et
    >>> round(et.jRS(2000.0, 1e9, 4.5) / et.jMG(2000.0, 1e9, 4.5), 4)
    0.7082
    """
    return _evaluate("jRS", _core.jRS, _core.jRS_at, Tw, Ew, Af, threads,
                     _options("jRS", model, richardson_factor, errors, convergence))


@_documented
def jFN(Tw: ArrayLike, Ew: ArrayLike, Af: ArrayLike, *, threads: int | None = None, model: Model = "approximate",
        richardson_factor: float = 1.0, errors: ErrorMode = "raise",
        convergence: ConvergenceRule = "confirmed") -> float | NDArray[np.float64]:
    """Fowler-Nordheim current density (A/m**2): cold field emission.

    (1.5414341e-6 Ew**2 / (Af t(y)**2)) exp(-6830888000 v(y) Af**1.5 / Ew)
    with y = schottky_lowering(Ew)/Af and the closed approximations of v and
    t. Tw does not enter it, but is checked. Valid at low temperature and
    high field; NaN at Ew = 0, meaningless once the lowering reaches Af.

    {common}

    Examples
    --------
    >>> import emission_tf as et
    >>> round(et.jFN(300.0, 1e10, 4.5) / et.jMG(300.0, 1e10, 4.5), 3)
    1.141
    """
    return _evaluate("jFN", _core.jFN, _core.jFN_at, Tw, Ew, Af, threads,
                     _options("jFN", model, richardson_factor, errors, convergence))


@_documented
def jH(Tw: ArrayLike, Ew: ArrayLike, Af: ArrayLike, *, threads: int | None = None, model: Model = "approximate",
        richardson_factor: float = 1.0, errors: ErrorMode = "raise",
        convergence: ConvergenceRule = "confirmed") -> float | NDArray[np.float64]:
    """The interpolation formula jH (A/m**2) for thermo-field emission.

    A closed function of temperature and field, fitted for one work
    function: Af does not enter it (it is checked). It comes within a few
    per cent of jMG for tungsten at high temperature. Below about 1029 K it
    is negative between the two fields where its denominator vanishes, and
    very large or infinite near them.

    {common}

    Examples
    --------
    >>> import emission_tf as et
    >>> et.jH(2000.0, 1e9, 4.5) == et.jH(2000.0, 1e9, 2.7)
    True
    >>> et.jH(600.0, 1e8, 4.5) < 0
    True
    """
    return _evaluate("jH", _core.jH, _core.jH_at, Tw, Ew, Af, threads,
                     _options("jH", model, richardson_factor, errors, convergence))


def schottky_lowering(Ew: ArrayLike) -> float | NDArray[np.float64]:
    """Schottky lowering of the work function by the field (eV).

    3.794687303e-5 sqrt(Ew): the DelA inside jMG, jRS and jFN. (The program's
    table column Del_Af is written with 3.794687302e-5, one unit less in the
    last digit.) The barrier is gone where it reaches the work function,
    about 1.4e10 V/m for 4.5 eV.

    Parameters
    ----------
    Ew : float or array_like
        Applied field (V/m), 0 or more.

    Returns
    -------
    float or numpy.ndarray
        The lowering (eV): a float for a scalar field, else a float64 array
        of Ew's shape.

    Raises
    ------
    TypeError
        Ew is not real numbers (see jMG).
    ValueError
        A negative, infinite or NaN field, named with its index.

    Examples
    --------
    >>> import emission_tf as et
    >>> et.schottky_lowering(1e9)
    1.1999854885601497
    >>> et.schottky_lowering([[0.0], [1e8]]).round(6).tolist()
    [[0.0], [0.379469]]
    """
    name = "schottky_lowering"
    if is_real_scalar(Ew):
        try:
            return _core.schottky_lowering_at(real_value(name, "Ew", Ew))
        except _core.ArgumentError as error:
            raise _in_python_terms(name, error, (), (None, (), None)) from None
    fields = real_array(name, "Ew", Ew)
    try:
        values = _core.schottky_lowering(fields.reshape(-1))
    except _core.ArgumentError as error:
        raise _in_python_terms(name, error, fields.shape, (None, fields.shape, None)) from None
    return float(values[0]) if fields.shape == () else values.reshape(fields.shape)
