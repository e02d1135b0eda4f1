"""Electron emission current densities of emission_TF, for Python.

Current densities in A/m**2 at wall temperature Tw (K), field Ew (V/m) and
work function Af (eV), bit for bit the values of the program emission_TF
and of the C++ package EmissionTF:

    jMG(Tw, Ew, Af)       Murphy-Good thermo-field current density
    jR(Tw, Ew, Af)        Richardson (Ew does not enter it)
    jRS(Tw, Ew, Af)       Richardson-Schottky
    jFN(Tw, Ew, Af)       Fowler-Nordheim (Tw does not enter it)
    jH(Tw, Ew, Af)        the interpolation formula jH (Af does not enter it)
    schottky_lowering(Ew) the Schottky lowering of the work function (eV)

Scalars give a float; arrays of any shape broadcast against each other as
NumPy does and give an array of the broadcast shape. Large arrays are spread
over every core (threads=N sets the number) with the interpreter's lock
released, and control-C stops them. Arguments that are not real numbers
raise TypeError, impossible values ValueError, both naming the argument.

The wall's energy balance (sign: q > 0, the emitted electrons carry energy
away and the wall cools; q < 0, the wall is heated; energies in eV from the
Fermi level, where the replacement electrons enter):

    energy_flux(Tw, Ew, Af)              energy flux q (W/m**2)
    mean_energy(Tw, Ew, Af)              mean emitted energy q/j (eV)
    current_and_energy_flux(Tw, Ew, Af)  (jMG, q) from one integration
    energy_distribution(Tw, Ew, Af, E)   dj/dE (A m**-2 eV**-1) at energies E
    inversion_temperature(Ew, Af)        T* (K), where q changes sign
    derivatives(Tw, Ew, Af)              j, q and their derivatives in Tw, Ew, Af

The barrier: model="approximate" (the program's, the default) or "exact"
(Murphy and Good's v(y)) for a planar emitter, or
model=CurvedBarrier(radius=..., gamma=...) for a tip of that radius (m).

Result tables of the program: read_table(path) gives a ResultTable of NumPy
arrays. Figures: emission_tf.figures (functions returning matplotlib
figures) and the command python3 -m emission_tf.plot emission_TF.dat.

Examples
--------
>>> import numpy as np
>>> import emission_tf as et
>>> et.jMG(2000.0, 1e9, 4.5)
33044.53617883431
>>> Tw = np.arange(300.0, 3001.0, 100.0)    # K
>>> Ew = np.geomspace(1e7, 1e10, 31)        # V/m
>>> et.jMG(Tw[:, None], Ew, 4.5).shape      # temperatures by fields
(28, 31)
"""

import importlib
import sys
import types

# Where each public name lives. They are loaded on first use, so that the
# plot command can tell which package is missing (NumPy, matplotlib) before
# anything needs it.
_HOMES = {
    "jMG": "currents",
    "jR": "currents",
    "jRS": "currents",
    "jFN": "currents",
    "jH": "currents",
    "schottky_lowering": "currents",
    "IntegrationError": "currents",
    "CurvedBarrier": "models",
    "energy_flux": "energy",
    "mean_energy": "energy",
    "current_and_energy_flux": "energy",
    "energy_distribution": "energy",
    "inversion_temperature": "energy",
    "derivatives": "partial_derivatives",
    "Derivatives": "partial_derivatives",
    "NoInversionTemperature": "energy",
    "read_table": "table",
    "ResultTable": "table",
    "TableFormatError": "table",
}

__all__ = sorted(_HOMES)


class _Package(types.ModuleType):
    """The package's module, whose public names are loaded on first use.

    The loading hooks are methods of the module's class rather than module
    functions, so that help() and dir() show the public names alone.
    """

    def __getattr__(self, name: str):
        if name == "__version__":
            value = importlib.import_module(f"{__name__}._core").__version__
        elif name in _HOMES:
            home = importlib.import_module(f"{__name__}.{_HOMES[name]}")
            # Importing a home binds the module to its own name in this
            # package; every name it is home to is bound now, so that no
            # public name is ever left shadowed by a module of that name.
            for public in [other for other, module in _HOMES.items() if module == _HOMES[name]]:
                setattr(self, public, getattr(home, public))
            value = getattr(home, name)
        else:
            raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
        # Kept, so that the next use is an ordinary attribute lookup.
        setattr(self, name, value)
        return value

    def __dir__(self):
        return sorted([*__all__, "__version__"])


sys.modules[__name__].__class__ = _Package
