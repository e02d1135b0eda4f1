"""The barrier models that the integral quantities take as `model=`: the
planar image-force barrier in its two treatments, named by a string, and
the barrier of a curved emitter, a value with its parameters."""

from __future__ import annotations

import math
from typing import Literal, Union

from ._arguments import is_real_scalar, real_value

__all__ = ["CurvedBarrier", "Model"]

# The smallest radius of the curved model, in metres: below some 1 nm the
# tip is a few atoms wide and a continuum barrier no longer describes it.
SMALLEST_RADIUS_M = 1e-9


class CurvedBarrier:
    """The image-force barrier of a curved emitter, a tip of radius `radius`.

    The electrostatic potential of a tip of apex radius R, whose apex field
    is `gamma` times the field far out, with the image potential of a
    sphere (Kyritsakis and Xanthakis, Proc. R. Soc. A 471, 20140811
    (2015)). Ew is then the local field at the apex. As R grows the barrier
    becomes the planar one of model="exact". Valid where the barrier's top
    lies above the Fermi level (else ValueError naming Af, or NaN under
    errors="nan") and the barrier is short against the radius; the manual's
    page on curved emitters gives the limits, the accuracy and the cost.

    Parameters
    ----------
    radius : float
        The tip's radius of curvature (m), at least 1 nm (1e-9 m) and
        finite.
    gamma : float
        The ratio of the apex field to the far field, finite and above 1.

    Raises
    ------
    TypeError
        A parameter that is not a real number.
    ValueError
        A radius below 1 nm or not finite, a gamma not above 1 or not
        finite; the message names the parameter and its value.

    Examples
    --------
    >>> import emission_tf as et
    >>> et.CurvedBarrier(radius=20e-9, gamma=10.0)
    CurvedBarrier(radius=2e-08, gamma=10.0)
    >>> tip = et.CurvedBarrier(radius=20e-9, gamma=10.0)
    >>> round(et.jMG(300.0, 6e9, 4.5, model=tip) / et.jMG(300.0, 6e9, 4.5, model="exact"), 3)
    0.67
    >>> et.CurvedBarrier(radius=0.5e-9, gamma=10.0)
    Traceback (most recent call last):
        ...
    ValueError: CurvedBarrier: radius = 5e-10 m is below 1 nm (1e-09 m)
    """

    __slots__ = ("_radius", "_gamma")

    def __init__(self, radius: float, gamma: float) -> None:
        self._radius = _parameter("radius", radius)
        self._gamma = _parameter("gamma", gamma)
        if not math.isfinite(self._radius):
            raise ValueError(f"CurvedBarrier: radius = {self._radius!r} m is not finite")
        if not self._radius >= SMALLEST_RADIUS_M:
            raise ValueError(f"CurvedBarrier: radius = {self._radius!r} m is below 1 nm ({SMALLEST_RADIUS_M!r} m)")
        if not (math.isfinite(self._gamma) and self._gamma > 1.0):
            raise ValueError(f"CurvedBarrier: gamma = {self._gamma!r} is not a finite number above 1")

    @property
    def radius(self) -> float:
        """The tip's radius of curvature (m)."""
        return self._radius

    @property
    def gamma(self) -> float:
        """The ratio of the apex field to the far field."""
        return self._gamma

    def __repr__(self) -> str:
        return f"CurvedBarrier(radius={self._radius!r}, gamma={self._gamma!r})"

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, CurvedBarrier):
            return NotImplemented
        return (self._radius, self._gamma) == (other._radius, other._gamma)

    def __hash__(self) -> int:
        return hash((CurvedBarrier, self._radius, self._gamma))


def _parameter(name: str, value: float) -> float:
    if not is_real_scalar(value):
        raise TypeError(f"CurvedBarrier: {name} must be a real number, not {value!r}")
    return real_value("CurvedBarrier", name, value)


# What `model=` takes: "approximate" (the program's closed v(y)), "exact"
# (Murphy and Good's v(y)) or a CurvedBarrier.
Model = Union[Literal["approximate", "exact"], CurvedBarrier]
