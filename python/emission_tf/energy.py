"""The wall's energy balance under emission, on NumPy arrays: the energy
flux that the emitted electrons carry away (the Nottingham effect), their
mean energy, their total-energy distribution and the inversion temperature.

Sign convention: energies are in eV from the wall's Fermi level, where the
electrons that replace the emitted ones enter from the circuit. An energy
flux q > 0 means the emitted electrons carry energy away and the wall
cools; q < 0 means the emission heats the wall.

Every function takes the keywords of jMG (model, richardson_factor,
errors, convergence; threads where there are many points), broadcasts its
arguments as NumPy does, computes with the interpreter's lock released and
gives bit for bit the values of the C++ package EmissionTF.
"""

from __future__ import annotations

import numpy as np
from numpy.typing import ArrayLike, NDArray

from ._arguments import real_array
from .currents import (DEFAULT_RTOL, ConvergenceRule, ErrorMode, IntegrationError, Model, _broadcast_shape, _core,
                       _evaluate, _in_python_terms, _keyword_error, _options, _with_error, _with_section)

NoInversionTemperature = _core.NoInversionTemperature
NoInversionTemperature.__doc__ = """The energy flux does not change sign between 1 and 5000 K (a ValueError).

The message names the field and the work function. With errors="nan",
inversion_temperature gives NaN there instead.
"""

__all__ = ["energy_flux", "mean_energy", "current_and_energy_flux", "energy_distribution", "inversion_temperature",
           "NoInversionTemperature"]


# The errors that the energy-balance functions share, in numpydoc form;
# `named` says how the message names an impossible argument.
_RAISES = """    Raises
    ------
    TypeError
        An argument that is not real numbers, or a keyword of the wrong kind
        (as for jMG).
    ValueError
        An impossible argument ({named}), or an unknown
        keyword value (with errors="nan": NaN at an impossible point instead).
    IntegrationError
        An integration that does not converge.
    KeyboardInterrupt
        Control-C during a call of many points or energies: the call stops
        within a fraction of a second and leaves nothing running.
"""

_documented = _with_section("raises", _RAISES.format(named="named with its index"))
# energy_distribution computes one point at a time: its message names the
# argument and its value, but no index.
_documented_by_point = _with_section("raises", _RAISES.format(named="named with its value, no index"))


@_documented
def energy_flux(Tw: ArrayLike, Ew: ArrayLike, Af: ArrayLike, *, threads: int | None = None,
                model: Model = "approximate", richardson_factor: float = 1.0, errors: ErrorMode = "raise",
                convergence: ConvergenceRule = "confirmed", rtol: float = DEFAULT_RTOL, return_error: bool = False
                ) -> float | NDArray[np.float64] | tuple[float, float] | tuple[NDArray[np.float64], NDArray[np.float64]]:
    """Energy flux q (W/m**2) carried away by the emitted electrons.

    q > 0: the electrons carry energy away and the wall cools; q < 0: the
    emission heats the wall (the replacement electrons enter at the Fermi
    level). Integrated with jMG in one Romberg pass over the same abscissae
    and transmission; below 10 V/m q = jRS (Af - DelA + 2 kT).

    Parameters
    ----------
    Tw, Ew, Af : float or array_like
        Wall temperature (K), field (V/m), work function (eV); broadcast.
    threads : int, optional
        Threads for an array (default: every core).
    model, richardson_factor, errors, convergence, rtol, return_error
        As for jMG; return_error=True gives (q, error).

    Returns
    -------
    float or numpy.ndarray
        q in W/m**2, of the broadcast shape; with return_error, the tuple
        (q, error) of two such.

    {raises}

    Examples
    --------
    >>> round(energy_flux(2000.0, 1e9, 4.5))
    116235
    >>> energy_flux(300.0, 5e9, 4.5) < 0    # cold field emission heats the wall
    True
    """
    name = "energy_flux"
    options = _options(name, model, richardson_factor, errors, convergence, rtol)
    if _with_error(name, return_error):
        return _evaluate(name, _core.energy_flux_estimate, _core.energy_flux_estimate_at, Tw, Ew, Af, threads, options)
    return _evaluate(name, _core.energy_flux, _core.energy_flux_at, Tw, Ew, Af, threads, options)


@_documented
def mean_energy(Tw: ArrayLike, Ew: ArrayLike, Af: ArrayLike, *, threads: int | None = None,
                model: Model = "approximate", richardson_factor: float = 1.0, errors: ErrorMode = "raise",
                convergence: ConvergenceRule = "confirmed", rtol: float = DEFAULT_RTOL, return_error: bool = False
                ) -> float | NDArray[np.float64] | tuple[float, float] | tuple[NDArray[np.float64], NDArray[np.float64]]:
    """Mean energy q/j of the emitted electrons (eV above the Fermi level).

    Negative where the electrons leave from below the Fermi level on
    average, so that the emission heats the wall. NaN where jMG is 0.

    Parameters
    ----------
    Tw, Ew, Af : float or array_like
        Wall temperature (K), field (V/m), work function (eV); broadcast.
    threads, model, richardson_factor, errors, convergence, rtol, return_error
        As for energy_flux.

    Returns
    -------
    float or numpy.ndarray
        Mean energy in eV, of the broadcast shape; with return_error, the
        tuple (mean energy, error) of two such.

    {raises}

    Examples
    --------
    >>> round(mean_energy(2000.0, 1e9, 4.5), 6)
    3.517535
    >>> import numpy as np
    >>> mean_energy(np.array([300.0, 2000.0]), 5e9, 4.5).shape
    (2,)
    """
    name = "mean_energy"
    options = _options(name, model, richardson_factor, errors, convergence, rtol)
    if _with_error(name, return_error):
        return _evaluate(name, _core.mean_energy_estimate, _core.mean_energy_estimate_at, Tw, Ew, Af, threads, options)
    return _evaluate(name, _core.mean_energy, _core.mean_energy_at, Tw, Ew, Af, threads, options)


@_documented
def current_and_energy_flux(Tw: ArrayLike, Ew: ArrayLike, Af: ArrayLike, *, threads: int | None = None,
                            model: Model = "approximate", richardson_factor: float = 1.0, errors: ErrorMode = "raise",
                            convergence: ConvergenceRule = "confirmed", rtol: float = DEFAULT_RTOL,
                            return_error: bool = False) -> tuple:
    """jMG (A/m**2) and the energy flux q (W/m**2) from one integration.

    j is jMG's value bit for bit; the pair costs little more than jMG
    alone (manual: performance).

    Parameters
    ----------
    Tw, Ew, Af : float or array_like
        Wall temperature (K), field (V/m), work function (eV); broadcast.
    threads, model, richardson_factor, errors, convergence, rtol, return_error
        As for energy_flux.

    Returns
    -------
    tuple
        (j, q): two floats, or two arrays of the broadcast shape; with
        return_error, ((j, q), (j_error, q_error)).

    {raises}

    Examples
    --------
    >>> j, q = current_and_energy_flux(2000.0, 1e9, 4.5)
    >>> round(q / j, 6)
    3.517535
    >>> (j, q), (j_error, q_error) = current_and_energy_flux(2000.0, 1e9, 4.5, return_error=True)
    >>> bool(0 < j_error < 1e-5 * j and 0 < q_error < 1e-5 * q)
    True
    """
    name = "current_and_energy_flux"
    options = _options(name, model, richardson_factor, errors, convergence, rtol)
    if _with_error(name, return_error):
        j, q, j_error, q_error = _evaluate(name, _core.current_and_energy_flux_estimate,
                                           _core.current_and_energy_flux_estimate_at, Tw, Ew, Af, threads, options)
        return (j, q), (j_error, q_error)
    return _evaluate(name, _core.current_and_energy_flux, _core.current_and_energy_flux_at, Tw, Ew, Af, threads,
                     options)


@_documented_by_point
def energy_distribution(Tw: ArrayLike, Ew: ArrayLike, Af: ArrayLike, E: ArrayLike, *, model: Model = "approximate",
                        richardson_factor: float = 1.0, errors: ErrorMode = "raise",
                        convergence: ConvergenceRule = "confirmed", rtol: float = DEFAULT_RTOL
                        ) -> float | NDArray[np.float64]:
    """Total-energy distribution dj/dE (A m**-2 eV**-1) of the emitted
    electrons at total energies E (eV from the Fermi level).

    (A Tw**2 / kT) f(E) Phi(E): the Fermi-Dirac occupation times the
    transmission summed over the normal energies up to E (Young 1959). It
    integrates over E to jMG, and its mean is mean_energy. One Romberg
    integration per energy below the level where the barrier is crossed
    freely.

    Parameters
    ----------
    Tw, Ew, Af : float or array_like
        Wall temperature (K), field (V/m), work function (eV).
    E : float or array_like
        Total energies (eV); broadcast with Tw, Ew and Af.
    model, richardson_factor, errors, convergence, rtol
        As for energy_flux.

    Returns
    -------
    float or numpy.ndarray
        dj/dE of the broadcast shape.

    {raises}

    Examples
    --------
    >>> import numpy as np
    >>> E = np.linspace(-3.0, 0.5, 3501)
    >>> dj = energy_distribution(300.0, 5e9, 4.5, E)
    >>> area = float(np.sum((dj[1:] + dj[:-1]) / 2 * np.diff(E)))   # the trapezoid rule
    >>> bool(abs(area / current_and_energy_flux(300.0, 5e9, 4.5)[0] - 1) < 1e-3)
    True
    """
    name = "energy_distribution"
    options = _options(name, model, richardson_factor, errors, convergence, rtol)
    arguments = ("Tw", "Ew", "Af", "E")
    arrays = [real_array(name, argument, v) for argument, v in zip(arguments, (Tw, Ew, Af, E))]
    shape = _broadcast_shape(name, arguments, arrays)
    arrays = [np.broadcast_to(a, shape) for a in arrays]
    flat = [np.ascontiguousarray(a).reshape(-1) for a in arrays]
    result = np.empty(flat[0].size)
    if all(np.ndim(v) == 0 for v in (Tw, Ew, Af)):
        # One point: all the energies in one call.
        groups = [(flat[0][:1], flat[1][:1], flat[2][:1], slice(None))] if result.size else []
    else:
        # One call per distinct point, with all of its energies in their
        # order: a stable sort of the points' group numbers lists each
        # group's positions in ascending order, one group after the other,
        # in one pass rather than one pass over all positions per group.
        points = np.stack(flat[:3], axis=1)
        unique, inverse = np.unique(points, axis=0, return_inverse=True)
        inverse = np.asarray(inverse).reshape(-1)
        where = np.split(np.argsort(inverse, kind="stable"),
                         np.cumsum(np.bincount(inverse, minlength=len(unique)))[:-1])
        groups = [(*point, positions) for point, positions in zip(unique, where)]
    for tw, ew, af, where in groups:
        try:
            result[where] = _core.energy_distribution(float(tw), float(ew), float(af),
                                                      np.ascontiguousarray(flat[3][where]), *options)
        except (_core.ArgumentError, IntegrationError) as error:
            raise _in_python_terms(name, error, (), ((), (), ())) from None
        except ValueError as error:  # a keyword's value
            raise _keyword_error(name, error) from None
    if shape == ():
        return float(result[0])
    return result.reshape(shape)


def inversion_temperature(Ew: ArrayLike, Af: ArrayLike, *, model: Model = "approximate", richardson_factor: float = 1.0,
                          errors: ErrorMode = "raise", convergence: ConvergenceRule = "confirmed",
                          rtol: float = DEFAULT_RTOL) -> float | NDArray[np.float64]:
    """Inversion temperature T* (K): where the energy flux changes sign,
    from heating the wall below to cooling it above (Charbonnier et al.
    1964).

    Found by stepping down from 5000 K to the first negative mean energy,
    then narrowing the bracket to 1e-6 of T*.

    Parameters
    ----------
    Ew, Af : float or array_like
        Field (V/m) and work function (eV); broadcast.
    model, richardson_factor, errors, convergence, rtol
        As for energy_flux. With errors="nan", NaN where there is no T*.

    Returns
    -------
    float or numpy.ndarray
        T* in K, of the broadcast shape.

    Raises
    ------
    NoInversionTemperature
        A ValueError: q does not change sign between 1 and 5000 K (or the
        current vanishes before it does).
    ValueError, IntegrationError, KeyboardInterrupt
        As for energy_flux.

    Examples
    --------
    >>> round(inversion_temperature(1e9, 4.5), 4)
    261.0784
    >>> import math
    >>> math.isnan(inversion_temperature(1e7, 4.5, errors="nan"))
    True
    """
    name = "inversion_temperature"
    options = _options(name, model, richardson_factor, errors, convergence, rtol)
    arrays = [real_array(name, argument, v) for argument, v in (("Ew", Ew), ("Af", Af))]
    shape = _broadcast_shape(name, ("Ew", "Af"), arrays)
    flat = [np.ascontiguousarray(np.broadcast_to(a, shape)).reshape(-1) for a in arrays]
    try:
        values = _core.inversion_temperature(*flat, *options)
    except (_core.ArgumentError, IntegrationError) as error:
        # Ew and Af are spread to the broadcast shape before the call, so an
        # impossible value is named by its index in that shape.
        raise _in_python_terms(name, error, shape, (shape, shape, shape)) from None
    except NoInversionTemperature as error:
        ew, af = error.args
        raise NoInversionTemperature(
            f"inversion_temperature: the energy flux does not change sign between 1 and 5000 K at Ew = {ew!r}, "
            f"Af = {af!r}") from None
    except ValueError as error:  # a keyword's value
        raise _keyword_error(name, error) from None
    if shape == ():
        return float(values[0])
    return values.reshape(shape)
