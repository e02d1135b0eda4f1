"""Figures of the wall's energy balance under emission, as matplotlib
figures made without pyplot (as in emission_tf.figures: no display and no
backend needed, none chosen for the caller), from the package's own
functions:

* mean_energy_figure: the mean emitted energy <eps> = q/j against the wall
  temperature at several fields, with the line <eps> = 0 that parts heating
  (below: q < 0, the emission heats the wall) from cooling (above), and each
  field's inversion temperature T* marked and labelled;
* energy_distribution_figure: the total-energy distribution of the emitted
  electrons, dj/dE divided by j (so that curves of very different currents
  share one axis), at a few temperatures, with the Fermi level and each
  curve's mean marked.

Each returns a matplotlib Figure; `python3 -m emission_tf.plot --energy
--out DIR` writes both as PNG files.
"""

from __future__ import annotations

from collections.abc import Sequence

import matplotlib
import numpy as np
from matplotlib.figure import Figure

from .currents import schottky_lowering
from .energy import current_and_energy_flux, energy_distribution, inversion_temperature, mean_energy
from .figures import TEMPERATURE_COLOURS, TEMPERATURE_LABEL, af_text, new_figure

DEFAULT_FIELDS = (1e9, 2e9, 5e9, 1e10)  # V/m
DEFAULT_DISTRIBUTION_TEMPERATURES = (300.0, 1000.0, 1500.0, 2500.0)  # K


def _field_label(Ew: float) -> str:
    exponent = int(np.floor(np.log10(Ew)))
    mantissa = Ew / 10.0 ** exponent
    return f"{mantissa:g}e{exponent} V/m" if mantissa != 1 else f"1e{exponent} V/m"


def mean_energy_figure(Af: float = 4.5, fields: Sequence[float] = DEFAULT_FIELDS,
                       temperatures: np.ndarray | None = None, **options) -> Figure:
    """The mean emitted energy <eps> (eV above the Fermi level) against the
    wall temperature, one curve per field, with <eps> = 0 marked and each
    field's inversion temperature T* annotated.

    Parameters
    ----------
    Af : float
        Work function (eV).
    fields : sequence of float
        Fields (V/m), one curve each.
    temperatures : array, optional
        Wall temperatures (K); default 100 to 3000 K in 10 K steps.
    **options
        model, richardson_factor, convergence: passed to mean_energy and
        inversion_temperature.

    Returns
    -------
    matplotlib.figure.Figure

    Examples
    --------
    >>> fig = mean_energy_figure(4.5, fields=(1e9, 5e9))
    >>> fig.axes[0].get_ylabel()
    'Mean emitted energy ⟨ε⟩ (eV above the Fermi level)'
    """
    Tw = np.arange(100.0, 3001.0, 10.0) if temperatures is None else np.asarray(temperatures, dtype=float)
    fig, ax = new_figure(7.5, 5.0)
    colours = matplotlib.colormaps["viridis"](np.linspace(0.0, 0.85, len(fields)))
    Ew = np.asarray(fields, dtype=float)
    eps = mean_energy(Tw[:, None], Ew[None, :], Af, errors="nan", **options)
    Tstars = inversion_temperature(Ew, Af, errors="nan", **options)
    for k, (field, colour) in enumerate(zip(fields, colours)):
        Tstar = float(Tstars[k])
        shown = np.isfinite(Tstar) and Tw[0] <= Tstar <= Tw[-1]
        label = _field_label(field) + (f", T* = {Tstar:.0f} K" if shown else ", no T* here")
        ax.plot(Tw, eps[:, k], color=colour, label=label)
        if shown:
            ax.plot([Tstar], [0.0], "o", color=colour, markersize=6, zorder=3)
            ax.axvline(Tstar, color=colour, linestyle=":", linewidth=0.9)
    ax.axhline(0.0, color="black", linewidth=0.8)
    finite = eps[np.isfinite(eps)]
    low = min(float(finite.min()) if finite.size else 0.0, 0.0)
    high = max(float(finite.max()) if finite.size else 1.0, 0.0)
    span = high - low
    ax.set_ylim(low - 0.15 * span, high + 0.05 * span)
    ax.axhspan(low - 0.15 * span, 0.0, color="tab:red", alpha=0.07, linewidth=0)
    ax.text(0.02, 0.97, "cooling: q > 0, the electrons carry energy away", transform=ax.transAxes, ha="left",
            va="top", fontsize="small")
    ax.text(0.02, 0.02, "heating: q < 0, the emission heats the wall", transform=ax.transAxes, ha="left",
            va="bottom", fontsize="small", color="tab:red")
    ax.set_xlabel(TEMPERATURE_LABEL)
    ax.set_ylabel("Mean emitted energy ⟨ε⟩ (eV above the Fermi level)")
    ax.set_title(f"Nottingham effect, {af_text(Af)}")
    ax.legend(title="Field Ew; dots: inversion temperature T*", fontsize="small", title_fontsize="small",
              loc="center right")
    ax.grid(True, alpha=0.3)
    return fig


def energy_distribution_figure(Ew: float = 5e9, Af: float = 4.5,
                               temperatures: Sequence[float] = DEFAULT_DISTRIBUTION_TEMPERATURES,
                               energies: np.ndarray | None = None, **options) -> Figure:
    """The total-energy distribution of the emitted electrons, (dj/dE)/j in
    1/eV, against the total energy E (eV from the Fermi level), one curve
    per temperature, with the Fermi level and each curve's mean q/j marked.

    Parameters
    ----------
    Ew : float
        Field (V/m).
    Af : float
        Work function (eV).
    temperatures : sequence of float
        Wall temperatures (K), one curve each.
    energies : array, optional
        Total energies (eV); default -1.5 to the barrier top plus 1 eV.
    **options
        model, richardson_factor, convergence: passed on.

    Returns
    -------
    matplotlib.figure.Figure

    Examples
    --------
    >>> fig = energy_distribution_figure(5e9, 4.5, temperatures=(300.0, 1500.0))
    >>> len(fig.axes[0].lines) >= 2
    True
    """
    if energies is None:
        top = Af - schottky_lowering(Ew)  # the barrier's top
        E = np.linspace(-1.5, max(top, 0.5) + 1.0, 1201)
    else:
        E = np.asarray(energies, dtype=float)
    fig, ax = new_figure(7.5, 5.0)
    name, low, high = TEMPERATURE_COLOURS  # as every figure colours temperatures
    colours = matplotlib.colormaps[name](np.linspace(low, high, len(temperatures)))
    for Tw, colour in zip(temperatures, colours):
        dj = energy_distribution(Tw, Ew, Af, E, **options)
        j, q = current_and_energy_flux(Tw, Ew, Af, **options)
        mean = q / j
        ax.plot(E, dj / j, color=colour, label=f"{Tw:g} K: ⟨ε⟩ = {mean:+.3f} eV")
        ax.axvline(mean, color=colour, linestyle=":", linewidth=1.0)
    ax.axvline(0.0, color="black", linewidth=0.8)
    ax.annotate("Fermi level", (0.0, 1.0), xycoords=("data", "axes fraction"), xytext=(3, -12),
                textcoords="offset points", fontsize="small")
    ax.set_xlabel("Total energy E (eV from the Fermi level)")
    ax.set_ylabel("(dj/dE) / j (1/eV)")
    ax.set_title(f"Energy distribution of the emitted electrons, Ew = {_field_label(Ew)}, {af_text(Af)}")
    ax.legend(fontsize="small", title="dotted: mean energy")
    ax.grid(True, alpha=0.3)
    return fig
