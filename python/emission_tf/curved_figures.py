"""Figures of emission from curved emitters, as matplotlib figures made
without pyplot (as in emission_tf.figures: no display and no backend
needed, none chosen for the caller):

* curved_ratio_figure: j through the curved barrier of tips of a few radii
  divided by j through the planar barrier (the exact Murphy-Good model,
  which the curved model meets as the radius grows), against the field, at
  a few temperatures.

`python3 -m emission_tf.plot --curved --out DIR` writes it as a PNG file.
"""

from __future__ import annotations

from collections.abc import Sequence

import matplotlib
import numpy as np
from matplotlib.figure import Figure

from .currents import CurvedBarrier, jMG
from .figures import new_figure

DEFAULT_RADII = (2e-9, 5e-9, 20e-9, 100e-9)  # m
DEFAULT_RATIO_TEMPERATURES = (300.0, 1500.0, 3000.0)  # K
FIELD_LABEL = "Field Ew (V/m)"
RATIO_LABEL = "j curved / j planar"


def curved_ratio_figure(Af: float = 4.5, radii: Sequence[float] = DEFAULT_RADII,
                        temperatures: Sequence[float] = DEFAULT_RATIO_TEMPERATURES, gamma: float = 10.0,
                        fields: np.ndarray | None = None, floor: float = 1e-4) -> Figure:
    """j through the curved barrier over j through the planar barrier (the
    exact model) against the field: one colour per tip radius, one line
    style per wall temperature.

    Parameters
    ----------
    Af : float
        Work function (eV).
    radii : sequence of float
        Tip radii (m), one colour each.
    temperatures : sequence of float
        Wall temperatures (K), one line style each.
    gamma : float
        The tips' ratio of apex field to far field.
    fields : array, optional
        Fields (V/m); default 2e9 to 1.2e10 V/m, about 40 per decade.
        Fields whose curved barrier top lies below the Fermi level are left
        out.
    floor : float
        The ratio axis's lower end: the smallest tips' currents at low
        fields and temperatures lie many decades below it (at 2 nm, 300 K
        and 2e9 V/m, some 1e-25 of the planar one).

    Returns
    -------
    matplotlib.figure.Figure

    Examples
    --------
    >>> fig = curved_ratio_figure(radii=(20e-9,), temperatures=(1000.0,), fields=np.geomspace(2e9, 1e10, 5))
    >>> fig.axes[0].get_ylabel()
    'j curved / j planar'
    """
    Ew = np.geomspace(2e9, 1.2e10, 32) if fields is None else np.asarray(fields, dtype=float)
    Tw = np.asarray(temperatures, dtype=float)
    fig, ax = new_figure(7.5, 5.0)
    colours = matplotlib.colormaps["viridis"](np.linspace(0.0, 0.85, len(radii)))
    styles = ("-", "--", ":", "-.")
    planar = jMG(Tw[:, None], Ew[None, :], Af, model="exact")
    for radius, colour in zip(radii, colours):
        tip = CurvedBarrier(radius=radius, gamma=gamma)
        curved = jMG(Tw[:, None], Ew[None, :], Af, model=tip, errors="nan")
        for k, temperature in enumerate(Tw):
            ax.plot(Ew, curved[k] / planar[k], color=colour, linestyle=styles[k % len(styles)],
                    label=f"R = {radius * 1e9:g} nm, {temperature:g} K")
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_ylim(floor, 1.5)
    ax.set_xlabel(FIELD_LABEL)
    ax.set_ylabel(RATIO_LABEL)
    ax.set_title(f"Curved against planar barrier (Af = {Af:g} eV, γ = {gamma:g})")
    ax.grid(True, which="both", alpha=0.3)
    ax.legend(fontsize="small", ncol=2)
    return fig
