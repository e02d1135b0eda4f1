"""Electron emission current densities of emission_TF, for Python.

    import numpy as np
    import emission_tf as et

    et.jMG(2000.0, 1e9, 4.5)                 # 33044.536178834307 A/m**2
    Tw = np.arange(300.0, 3001.0, 100.0)     # K
    Ew = np.logspace(7, 10, 31)              # V/m
    j = et.jMG(Tw[:, None], Ew[None, :], 4.5)  # shape (28, 31)

Current densities in A/m**2 at wall temperature Tw (K), field Ew (V/m) and
work function Af (eV), bit for bit the values of the program emission_TF
and of the C++ package EmissionTF:

    jMG(Tw, Ew, Af)  Murphy-Good thermo-field current density
    jR(Tw, Ew, Af)   Richardson (Ew does not enter it)
    jRS(Tw, Ew, Af)  Richardson-Schottky
    jFN(Tw, Ew, Af)  Fowler-Nordheim (Tw does not enter it)
    jH(Tw, Ew, Af)   the interpolation formula jH (Af does not enter it)

Scalars give a float; arrays of any shape broadcast against each other as
NumPy does and give an array of the broadcast shape. Large arrays are spread
over every core (threads=N sets the number) with the interpreter's lock
released. An impossible value (a temperature not above 0 K, a negative
field, a work function not above 0 eV, NaN or infinity) raises ValueError
naming the argument and the first offending index; an integration of jMG
that does not converge raises IntegrationError, a RuntimeError.

The wall's energy balance (sign: q > 0, the emitted electrons carry energy
away and the wall cools; q < 0, the wall is heated; energies in eV from the
Fermi level, where the replacement electrons enter):

    energy_flux(Tw, Ew, Af)              energy flux q (W/m**2)
    mean_energy(Tw, Ew, Af)              mean emitted energy q/j (eV)
    current_and_energy_flux(Tw, Ew, Af)  (jMG, q) from one integration
    energy_distribution(Tw, Ew, Af, E)   dj/dE (A m**-2 eV**-1) at energies E
    inversion_temperature(Ew, Af)        T* (K), where q changes sign

Result tables of the program: read_table(path) gives a ResultTable of NumPy
arrays (emission_tf.table). Figures: python3 -m emission_tf.plot
emission_TF.dat --out plots/ (emission_tf.plot).
"""

import importlib

# Loaded on first use, so that the plot command can tell which package is
# missing (NumPy, matplotlib) before anything needs it.
_HOMES = {
    "jMG": "currents",
    "jR": "currents",
    "jRS": "currents",
    "jFN": "currents",
    "jH": "currents",
    "IntegrationError": "currents",
    "energy_flux": "energy",
    "mean_energy": "energy",
    "current_and_energy_flux": "energy",
    "energy_distribution": "energy",
    "inversion_temperature": "energy",
    "NoInversionTemperature": "energy",
    "read_table": "table",
    "ResultTable": "table",
    "TableFormatError": "table",
}

__all__ = sorted(_HOMES)


def __getattr__(name):
    home = _HOMES.get(name)
    if home is None:
        raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
    value = getattr(importlib.import_module(f"{__name__}.{home}"), name)
    # Kept, so that the next use is an ordinary attribute lookup.
    globals()[name] = value
    return value


def __dir__():
    return sorted(set(globals()) | set(_HOMES))
