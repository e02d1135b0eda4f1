"""The partial derivatives of the current density and the energy flux with
respect to the wall temperature, the field and the work function, with the
values themselves, from one integration per point: what a Newton solver or
a fit needs at every node and step."""

from __future__ import annotations

from typing import NamedTuple, Union

import numpy as np
from numpy.typing import ArrayLike, NDArray

from .currents import ConvergenceRule, ErrorMode, Model, _core, _evaluate, _options

__all__ = ["Derivatives", "derivatives"]

Values = Union[float, NDArray[np.float64]]


class Derivatives(NamedTuple):
    """jMG and the energy flux with their partial derivatives at each point.

    Floats for scalar arguments, else arrays of the broadcast shape. The
    units are SI with temperatures in K and energies in eV.
    """

    j: Values
    """jMG (A/m**2), bit for bit current_and_energy_flux's j."""
    q: Values
    """The energy flux (W/m**2), bit for bit current_and_energy_flux's q."""
    dj_dTw: Values
    """dj/dTw (A m**-2 K**-1)."""
    dj_dEw: Values
    """dj/dEw (A m**-2 per V/m, that is A/(m V))."""
    dj_dAf: Values
    """dj/dAf (A m**-2 eV**-1)."""
    dq_dTw: Values
    """dq/dTw (W m**-2 K**-1)."""
    dq_dEw: Values
    """dq/dEw (W m**-2 per V/m)."""
    dq_dAf: Values
    """dq/dAf (W m**-2 eV**-1)."""


def derivatives(Tw: ArrayLike, Ew: ArrayLike, Af: ArrayLike, *, threads: int | None = None,
                model: Model = "approximate", richardson_factor: float = 1.0, errors: ErrorMode = "raise",
                convergence: ConvergenceRule = "confirmed", rtol: float = 1e-5) -> Derivatives:
    """jMG, the energy flux q and their partial derivatives with respect to
    Tw, Ew and Af, from one integration per point.

    The derivatives are taken under the integral sign, analytically, and
    integrated in the same pass as j and q, each converged to `rtol` by
    its own test (its last two extrapolations agree within `rtol` of its
    value, or of the integral of its integrand's magnitude where that
    changes sign) and taken from the pass's last stage, which makes it
    about ten times more accurate than `rtol`. d/dTw is formed without the
    cancellation of 2 j/Tw against a correction (which would lose two
    digits in cold field emission). Below 10 V/m they are the derivatives
    of the Richardson-Schottky values used there. The Richardson factor
    scales all eight.

    Parameters
    ----------
    Tw, Ew, Af : float or array_like
        Wall temperature (K), field (V/m), work function (eV); broadcast.
    threads : int, optional
        Threads for an array (default: every core), 1 to 256.
    model, richardson_factor, errors, convergence, rtol
        As for jMG; model "approximate" or "exact".

    Returns
    -------
    Derivatives
        The named tuple (j, q, dj_dTw, dj_dEw, dj_dAf, dq_dTw, dq_dEw,
        dq_dAf) in A/m**2, W/m**2 and their units per K, per V/m and per
        eV: floats for scalar arguments, else arrays of the broadcast
        shape.

    Raises
    ------
    TypeError
        An argument that is not real numbers, or a keyword of the wrong
        kind (as for jMG).
    ValueError
        An impossible argument, named with its index, or an unknown keyword
        value, or rtol out of range (with errors="nan": NaN at an
        impossible point instead); a CurvedBarrier, for which the library
        has no derivatives.
    IntegrationError
        An integration that does not converge.
    KeyboardInterrupt
        Control-C during an array call: it stops within a fraction of a
        second and leaves nothing running.

    Examples
    --------
    >>> import emission_tf as et
    >>> d = et.derivatives(2500.0, 1e6, 4.5)
    >>> round(d.dj_dTw, 4)
    69.5078
    >>> d.j == et.jMG(2500.0, 1e6, 4.5)
    True
    >>> round(2500.0 * d.dj_dTw / d.j, 3)     # thermionic: 2 + (Af - DelA)/kT
    22.704
    """
    name = "derivatives"
    return Derivatives(*_evaluate(name, _core.derivatives, _core.derivatives_at, Tw, Ew, Af, threads,
                                  _options(name, model, richardson_factor, errors, convergence, rtol)))
