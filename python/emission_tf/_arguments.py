"""The checks of what the package's functions are given, before anything is
computed: real numbers only, and a thread count in the program's range.

Values are checked by the compiled part (a temperature not above 0 K, NaN,
...); here only their kind. NumPy would quietly turn much into float64: a
complex number by dropping its imaginary part, a date into a count of days,
a string into its number, a masked array into its data without the mask.
Each of these is a mistake in a call, refused here by a TypeError that
names the argument.
"""

from __future__ import annotations

import math
import numbers
from typing import Any, Union

import numpy as np
from numpy.typing import ArrayLike, NDArray

# The program's range of threads (EMISSION_TF_THREADS).
MAX_THREADS = 256

# NumPy kinds of real numbers: floating, signed and unsigned integers.
_REAL_KINDS = frozenset("fiu")
_KIND_NAMES = {
    "b": "booleans",
    "c": "complex numbers",
    "U": "strings",
    "S": "bytes",
    "M": "dates (datetime64)",
    "m": "time spans (timedelta64)",
    "O": "Python objects",
    "V": "structured records",
}

# A real number that a scalar call takes as it is.
Real = Union[float, int, np.floating, np.integer]
RealArray = NDArray[np.float64]


def is_real_scalar(value: Any) -> bool:
    """A Python or NumPy real number (a bool is not one)."""
    if type(value) is float:  # the common case, first and fast
        return True
    return isinstance(value, (float, int, np.floating, np.integer)) and not isinstance(value, (bool, np.bool_))


def real_value(function: str, name: str, value: Real) -> float:
    """The real number `value` as a float; ValueError naming `name` for an
    integer beyond the largest double."""
    try:
        return float(value)
    except OverflowError:
        raise ValueError(f"{function}: {name} = {_too_large(value)} is beyond the largest double, "
                         f"about 1.8e308") from None


def _too_large(value: int) -> str:
    """An integer too large for a double, written briefly: its thousands of
    digits would drown the message."""
    return f"{'-' if value < 0 else ''}10**{math.log10(abs(value)):.1f} (an integer)"


def real_array(function: str, name: str, value: ArrayLike) -> RealArray:
    """`value` as a float64 array; TypeError naming `name` for anything that
    is not real numbers."""
    if value is None:
        raise TypeError(f"{function}: {name} is None; it must be a real number or an array of them")
    if isinstance(value, np.ma.MaskedArray):
        raise TypeError(
            f"{function}: {name} is a masked array, whose mask would be ignored; "
            f"pass {name}.compressed() or {name}.filled(value) instead")
    if isinstance(value, (str, bytes, bytearray)):
        raise TypeError(f"{function}: {name} is text ({value!r}); it must be a real number or an array of them")
    if isinstance(value, numbers.Complex) and not isinstance(value, numbers.Real):
        raise TypeError(f"{function}: {name} = {value!r} is complex; it must be real")
    array = np.asarray(value)
    if array.dtype.kind == "O" and array.size and all(is_real_scalar(v) for v in array.flat):
        # Among them Python integers beyond 64 bits, which NumPy keeps as
        # objects.
        return np.array([real_value(function, name, v) for v in array.flat], dtype=np.float64).reshape(array.shape)
    if array.dtype.kind not in _REAL_KINDS:
        kind = _KIND_NAMES.get(array.dtype.kind, f"of type {array.dtype}")
        raise TypeError(f"{function}: {name} holds {kind} ({array.dtype}); it must hold real numbers")
    return np.asarray(array, dtype=np.float64)


def thread_count(function: str, threads: Any) -> int:
    """The compiled part's thread count for the keyword `threads`: 0 (every
    core) for None, else a whole number from 1 to MAX_THREADS."""
    if threads is None:
        return 0
    if not isinstance(threads, numbers.Integral) or isinstance(threads, (bool, np.bool_)):
        raise TypeError(
            f"{function}: threads must be None or a whole number from 1 to {MAX_THREADS}, not {threads!r}")
    count = int(threads)
    if not 1 <= count <= MAX_THREADS:
        raise ValueError(f"{function}: threads = {count} is not a whole number from 1 to {MAX_THREADS}")
    return count
