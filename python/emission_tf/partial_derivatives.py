"""Derivatives for solvers: jMG and the energy flux with their partial
derivatives with respect to the wall temperature, the field and the work
function, from one integration per point (manual: derivatives).

>>> import emission_tf as et
>>> d = et.derivatives(2500.0, 1e6, 4.5)
>>> round(d.dj_dTw, 4)
69.5078
"""

from __future__ import annotations

from typing import NamedTuple

import numpy as np
from numpy.typing import ArrayLike, NDArray

from .currents import ConvergenceRule, ErrorMode, Model, _core, _evaluate, _options
from .energy import _documented

__all__ = ["derivatives", "Derivatives"]


class Derivatives(NamedTuple):
    """j, q and their partial derivatives, as derivatives returns them.

    Parameters
    ----------
    j, q : float or ndarray
        jMG (A/m**2) and the energy flux (W/m**2; > 0: the wall cools),
        current_and_energy_flux's values bit for bit.
    dj_dTw, dj_dEw, dj_dAf : float or ndarray
        Derivatives of j: A/(m**2 K), A/(m V), A/(m**2 eV).
    dq_dTw, dq_dEw, dq_dAf : float or ndarray
        Derivatives of q: W/(m**2 K), W/(m V), W/(m**2 eV).

    Raises
    ------
    TypeError
        Not eight fields (as any NamedTuple).

    Examples
    --------
    >>> d = Derivatives(*range(8))
    >>> d.dj_dAf, d._fields[5]
    (4, 'dq_dTw')
    """

    j: float | NDArray[np.float64]  #: jMG, A/m**2 (current_and_energy_flux's bits)
    q: float | NDArray[np.float64]  #: energy flux, W/m**2 (> 0: the wall cools)
    dj_dTw: float | NDArray[np.float64]  #: A/(m**2 K)
    dj_dEw: float | NDArray[np.float64]  #: A/(m V)
    dj_dAf: float | NDArray[np.float64]  #: A/(m**2 eV)
    dq_dTw: float | NDArray[np.float64]  #: W/(m**2 K)
    dq_dEw: float | NDArray[np.float64]  #: W/(m V)
    dq_dAf: float | NDArray[np.float64]  #: W/(m**2 eV)


@_documented
def derivatives(Tw: ArrayLike, Ew: ArrayLike, Af: ArrayLike, *, threads: int | None = None,
                model: Model = "approximate", richardson_factor: float = 1.0, errors: ErrorMode = "raise",
                convergence: ConvergenceRule = "confirmed") -> Derivatives:
    """jMG, the energy flux q and their derivatives in Tw, Ew and Af.

    Analytic under the integral sign and integrated in the same pass as j
    and q, each derivative converged by its own test; j and q are
    current_and_energy_flux's values bit for bit, and the Richardson factor
    scales all eight. Below 10 V/m they are the derivatives of the
    Richardson-Schottky values (the field derivatives are +inf at Ew = 0).
    Accuracy: within 1e-5 of an independent reference (manual:
    derivatives).

    Parameters
    ----------
    Tw, Ew, Af : float or array_like
        Wall temperature (K), field (V/m), work function (eV); broadcast.
    threads, model, richardson_factor, errors, convergence
        As for energy_flux.

    Returns
    -------
    Derivatives
        A NamedTuple (j, q, dj_dTw, dj_dEw, dj_dAf, dq_dTw, dq_dEw, dq_dAf):
        floats, or arrays of the broadcast shape.

    {raises}

    Examples
    --------
    >>> d = derivatives(300.0, 5e9, 4.5)
    >>> round(300.0 * d.dj_dTw / d.j, 4)   # T dln(j)/dT: cold field emission
    0.0494
    """
    return Derivatives(*_evaluate("derivatives", _core.derivatives, _core.derivatives_at, Tw, Ew, Af, threads,
                                  _options("derivatives", model, richardson_factor, errors, convergence)))
