"""Figures of current densities, from a result table or from arrays, as
matplotlib figures (headless: files or notebooks, no display needed).

* jMG_vs_field        jMG against Ew, log-log, one curve per temperature;
* jMG_vs_temperature  jMG against Tw, log y, one curve per field value;
* ratios_vs_field     jH/jMG, jR/jMG, jRS/jMG and jFN/jMG against Ew, one
                      panel per ratio, one curve per temperature; the dashed
                      line 1 is where the classical formula agrees with
                      Murphy-Good;
* jMG_map             jMG over field and temperature as a colour map, with
                      the contours where jR/jMG, jRS/jMG and jFN/jMG are
                      0.9: the regimes of a fine grid, where curves would
                      smear into one another.

Each takes a ResultTable (read_table) or arrays Tw (K), Ew (V/m), jMG
(A/m**2) that broadcast together, such as emission_tf.jMG gives them, and
returns a matplotlib Figure. plot_table writes a table's figures to files
(the command python3 -m emission_tf.plot).

Every grid point is marked, so that the straight pieces between coarse grid
points are not taken for physics. A point that a logarithmic axis cannot
show breaks its curve: a negative value (jH/jMG between the two roots of
jH's denominator, below about 1029 K) is marked by a triangle on the lower
edge of its panel, with a key entry; zero, NaN and infinite values are left
out. Rows whose temperature did not fit its field ("****") belong to no
temperature. Up to 12 curves get a legend, listed from the top curve down;
more are coloured by their value, with a colour bar.

Examples
--------
>>> import numpy as np
>>> import emission_tf as et
>>> from emission_tf import figures
>>> Tw = np.array([1000.0, 2000.0, 3000.0])
>>> Ew = np.geomspace(1e8, 1e10, 9)
>>> fig = figures.jMG_vs_field(Tw[:, None], Ew, et.jMG(Tw[:, None], Ew, 4.5), Af=4.5)
>>> fig.axes[0].get_xlabel(), fig.axes[0].get_ylabel()
('Field Ew (V/m)', 'Current density jMG (A/m²)')
"""

from __future__ import annotations

import math
import sys
import warnings
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Optional

# Figures are made as matplotlib.figure.Figure objects, without pyplot: no
# display and no backend is needed to draw or save them, none is chosen for
# the caller, and a notebook shows each returned figure once.
import matplotlib
import matplotlib.colors as mcolors
import numpy as np
from matplotlib.collections import Collection
from matplotlib.figure import Figure
from matplotlib.lines import Line2D
from numpy.typing import ArrayLike

import matplotlib.patheffects as mpatheffects

from ._curves import (MAX_LEGEND_CURVES, NEGATIVE_MARKS, Curve, CurveColours, beyond_frame,  # noqa: F401
                      draw_family, drawable, enough_log_ticks, group_curves, keep_log_axis_in_range,
                      limit_ratio_axis, log_range, visible_runs)
from ._plot_defaults import DEFAULT_DPI, DEFAULT_MAP_DECADES, DEFAULT_RATIO_DECADES, FORMATS, message_prefix
from .table import VALUE_COLUMNS, ResultTable

__all__ = ["jMG_vs_field", "jMG_vs_temperature", "ratios_vs_field", "jMG_map", "plot_table", "FORMATS"]


FIELD_LABEL = "Field Ew (V/m)"
TEMPERATURE_LABEL = "Wall temperature Tw (K)"
CURRENT_LABEL = "Current density jMG (A/m²)"

# Ratio column -> its name and what it divides; in table order, with the row
# kinds that carry it.
RATIOS = (
    ("jH_over_jMG", "jH/jMG", (5, 8), "interpolation jH ÷ Murphy–Good jMG"),
    ("jR_over_jMG", "jR/jMG", (8,), "Richardson jR ÷ Murphy–Good jMG"),
    ("jRS_over_jMG", "jRS/jMG", (8,), "Richardson–Schottky jRS ÷ Murphy–Good jMG"),
    ("jFN_over_jMG", "jFN/jMG", (8,), "Fowler–Nordheim jFN ÷ Murphy–Good jMG"),
)
# Temperatures are coloured from inferno without its near-black and
# near-white ends: the coldest and the hottest curve stay visible on white
# and apart from their neighbours, and the lightness rises with the
# temperature, so that a grey print still orders them.
TEMPERATURE_COLOURS = ("inferno", 0.2, 0.85)
FIELD_COLOURS = ("viridis", 0.0, 0.9)
# The contours of the map: where a classical formula comes within 10 % of
# Murphy-Good from below, its regime begins.
MAP_CONTOUR_LEVEL = 0.9
# Each contour is a light line in a black edge, visible on the map's dark
# and light cells alike.
MAP_CONTOURS = (("jR_over_jMG", "jR/jMG", "tab:cyan", "dotted"),
                ("jRS_over_jMG", "jRS/jMG", "white", "dashed"),
                ("jFN_over_jMG", "jFN/jMG", "#7CFC00", "solid"))
CONTOUR_EDGE = [mpatheffects.Stroke(linewidth=3.4, foreground="black"), mpatheffects.Normal()]


def warn(message: str) -> None:
    print(f"{message_prefix()}: {message}", file=sys.stderr)


def af_text(Af: float) -> str:
    """The work function as every figure writes it: Af = 4.5 eV."""
    return f"Af = {Af:g} eV"


def af_title(table: ResultTable) -> str:
    """The work function for figure titles, written as af_text does."""
    if not table.Af_text:
        return ""
    if table.Af is None:
        return f", Af = {table.Af_text.strip()} (too wide for the table's field)"
    if math.isfinite(table.Af):
        return ", " + af_text(table.Af)
    return f", Af = {table.Af_text.strip()}"


def field_text(ew: float) -> str:
    if ew > 0 and math.isfinite(ew):
        exponent = math.floor(math.log10(ew))
        mantissa = ew / 10.0 ** exponent
        if mantissa >= 9.995:  # rounds up to the next decade
            mantissa, exponent = mantissa / 10.0, exponent + 1
        return f"${mantissa:.2f}\\times10^{{{exponent}}}$ V/m"
    return f"{ew:g} V/m"


def temperature_text(tw: float) -> str:
    return f"{tw:g} K"


def as_table(Tw, Ew=None, jMG=None, *, Af: Optional[float] = None, **ratios) -> ResultTable:
    """A ResultTable as it is, or one made of the points of broadcast arrays
    (rows of 8 columns where ratios are given, else of 3)."""
    if isinstance(Tw, ResultTable):
        if Ew is not None or jMG is not None or any(value is not None for value in ratios.values()):
            raise TypeError("give either a ResultTable or the arrays Tw, Ew, jMG, not both")
        return Tw
    if Ew is None or jMG is None:
        raise TypeError("give a ResultTable, or the arrays Tw (K), Ew (V/m) and jMG (A/m**2)")
    given = {"Tw": Tw, "Ew": Ew, "jMG": jMG, **{name: value for name, value in ratios.items() if value is not None}}
    arrays = np.broadcast_arrays(*(np.asarray(value, dtype=np.float64) for value in given.values()))
    points = {name: array.ravel() for name, array in zip(given, arrays)}
    rows = points["Tw"].size
    nothing = np.full(rows, np.nan)
    columns = np.full(rows, 8 if len(given) > 3 else 3, dtype=np.int8)
    af_text = "" if Af is None else f"{Af:7.4f}"
    return ResultTable(Af, af_text, np.arange(2, rows + 2), columns, points["Tw"],
                       **{name: points.get(name, nothing) for name in VALUE_COLUMNS})


@dataclass
class Drawing:
    """A figure and its caption: what the figure shows, said in words."""

    figure: Figure
    caption: list[str] = field(default_factory=list)


def new_figure(width: float, height: float, **options) -> tuple[Figure, np.ndarray]:
    """A figure of its own, outside pyplot's list of open figures: nothing
    to close, and a notebook shows the returned figure once."""
    fig = Figure(figsize=(width, height), layout="constrained")
    return fig, fig.subplots(**options)


def add_key(fig: Figure, axes, colours: CurveColours, legend_keys: list[float], key_label: str,
            label_of: Callable[[float], str]) -> None:
    """A legend of the curves drawn, in the order given, or a colour bar for
    a large family."""
    if colours.with_legend:
        handles = [Line2D([], [], color=colours.of(key), marker="o", markersize=3, label=label_of(key))
                   for key in legend_keys]
        if handles:
            fig.legend(handles=handles, title=key_label, loc="center left", bbox_to_anchor=(1.0, 0.5),
                       fontsize="small", title_fontsize="small")
        return
    mappable = matplotlib.cm.ScalarMappable(norm=colours.norm, cmap=colours.cmap)
    colour_bar = fig.colorbar(mappable, ax=axes, fraction=0.05, pad=0.02)
    colour_bar.set_label(key_label)
    enough_log_ticks(colour_bar.ax)


def top_down(level: dict[float, float]) -> list[float]:
    """The curves' keys from the highest lying curve to the lowest."""
    return sorted(level, key=lambda key: -level[key])


def negative_key(ax, name: str, count: int) -> None:
    """A key entry for the triangles that mark negative values."""
    if count:
        marker = Line2D([], [], marker="v", linestyle="none", markerfacecolor="grey", markeredgecolor="black",
                        label=f"{name} < 0, on the lower edge ({count})")
        ax.legend(handles=[marker], loc="best", fontsize="small")


def dropped_caption(dropped: int, total: int, negative: int) -> list[str]:
    if not dropped:
        return []
    marked = f", the {negative} negative ones marked on the lower edge" if negative else ""
    return [f"{dropped} of {total} points left out (zero, negative, NaN or infinite: not on a logarithmic "
            f"axis){marked}"]


def set_ylim(ax, ylim: Optional[tuple[float, float]]) -> None:
    if ylim is not None:
        ax.set_ylim(*ylim)
        keep_log_axis_in_range(ax)
    enough_log_ticks(ax)


def family_drawing(table: ResultTable, curves: list[Curve], *, title: str, x_label: str, key_label: str,
                   label_of, colour_map: tuple[str, float, float], log_key: bool, log_x: bool,
                   ylim: Optional[tuple[float, float]]) -> Drawing:
    fig, ax = new_figure(9, 6)
    colours = CurveColours([c.key for c in curves], colour_map, log_key)
    drawn = draw_family(ax, curves, colours, log_x, True)
    ax.set_xlabel(x_label)
    ax.set_ylabel(CURRENT_LABEL)
    if drawn.points:
        set_ylim(ax, ylim)
    ax.set_title(title + af_title(table), fontsize="large")
    negative_key(ax, "jMG", drawn.negative)
    add_key(fig, ax, colours, top_down(drawn.level), key_label, label_of)
    caption = [f"{len(curves)} curves"] + dropped_caption(drawn.dropped, drawn.points + drawn.dropped,
                                                          drawn.negative)
    return Drawing(fig, caption)


def known_temperatures(table: ResultTable) -> np.ndarray:
    return ~np.isnan(table.Tw)


def field_drawing(table: ResultTable, ylim=None) -> Drawing:
    curves = group_curves(table.Tw, table.Ew, table.jMG, np.ones(len(table), dtype=bool))
    return family_drawing(table, curves, title="Murphy–Good current density against field", x_label=FIELD_LABEL,
                          key_label=TEMPERATURE_LABEL, label_of=temperature_text, colour_map=TEMPERATURE_COLOURS,
                          log_key=False, log_x=True, ylim=ylim)


def temperature_drawing(table: ResultTable, ylim=None) -> Drawing:
    curves = group_curves(table.Ew, table.Tw, table.jMG, known_temperatures(table))
    return family_drawing(table, curves, title="Murphy–Good current density against temperature",
                          x_label=TEMPERATURE_LABEL, key_label=FIELD_LABEL, label_of=field_text,
                          colour_map=FIELD_COLOURS, log_key=True, log_x=False, ylim=ylim)


def ratios_present(table: ResultTable) -> list[tuple[str, str, str, np.ndarray]]:
    """(column, name, what it divides, rows that carry it) of each ratio
    some row carries."""
    known = known_temperatures(table)
    present = []
    for attr, name, kinds, meaning in RATIOS:
        carried = np.isin(table.columns, kinds) & known & ~np.isnan(getattr(table, attr))
        if np.any(carried):
            present.append((attr, name, meaning, carried))
    return present


def ratio_drawing(table: ResultTable, ratio_decades: float = DEFAULT_RATIO_DECADES,
                  present: Optional[list[tuple[str, str, str, np.ndarray]]] = None) -> Drawing:
    """The ratio panels of the rows with a known temperature; `present` is
    ratios_present(table), where the caller has it already."""
    if present is None:
        present = ratios_present(table)
    if not present:
        raise ValueError("no ratio to draw: the table has no comparison columns")
    known = known_temperatures(table)
    columns = 1 if len(present) == 1 else 2
    lines = math.ceil(len(present) / columns)
    fig, axes = new_figure(6.5 * columns, 4.6 * lines, nrows=lines, ncols=columns, squeeze=False)
    # Every panel colours a temperature alike, so one key serves them all.
    temperatures = sorted(float(t) for t in np.unique(table.Tw[known]))
    colours = CurveColours(temperatures, TEMPERATURE_COLOURS, False)
    field_range = log_range(table.Ew[np.isin(table.columns, (5, 8)) & known])
    drawn_keys: set[float] = set()
    drawn_total = dropped_total = negative_total = 0
    caption = ["dashed line: ratio 1, where the classical formula agrees with Murphy–Good"]
    for ax, (attr, name, meaning, carried) in zip(axes.flat, present):
        curves = group_curves(table.Tw, table.Ew, getattr(table, attr), carried)
        drawn = draw_family(ax, curves, colours, True, True)
        drawn_keys |= drawn.keys
        drawn_total += drawn.points
        dropped_total += drawn.dropped
        negative_total += drawn.negative
        if drawn.points:
            if limit_ratio_axis(ax, ratio_decades, curves):
                caption.append(f"{name}: y axis cut {ratio_decades:g} decades from 1 "
                               f"({beyond_frame(ax, curves)} points beyond it; --ratio-decades 0 shows all)")
            ax.axhline(1.0, color="black", linestyle="--", linewidth=0.9)
            if field_range:
                ax.set_xlim(*field_range)
            enough_log_ticks(ax)
        negative_key(ax, name, drawn.negative)
        ax.set_title(name)
        ax.set_xlabel(FIELD_LABEL)
        ax.set_ylabel(meaning)
    used = list(axes.flat[:len(present)])
    for ax in axes.flat[len(present):]:
        ax.remove()
    fig.suptitle("Classical formulas against Murphy–Good" + af_title(table))
    # The hottest first, as the curves of jMG, jR/jMG and jRS/jMG stack.
    add_key(fig, used, colours, sorted(drawn_keys, reverse=True), TEMPERATURE_LABEL, temperature_text)
    return Drawing(fig, caption + dropped_caption(dropped_total, drawn_total + dropped_total, negative_total))


def grid_of(table: ResultTable, column: str) -> tuple[np.ndarray, np.ndarray, np.ndarray]:
    """The distinct temperatures and fields of the rows with a known
    temperature, and the column's values on that grid (NaN where no row
    is)."""
    known = known_temperatures(table) & np.isfinite(table.Ew)
    temperatures, rows_of = np.unique(table.Tw[known], return_inverse=True)
    fields, columns_of = np.unique(table.Ew[known], return_inverse=True)
    values = np.full((temperatures.size, fields.size), np.nan)
    values[rows_of, columns_of] = getattr(table, column)[known]
    return temperatures, fields, values


def is_map_grid(temperatures: np.ndarray, fields: np.ndarray) -> bool:
    """Whether a grid of grid_of can be drawn as a map."""
    return temperatures.size >= 2 and fields.size >= 2 and bool(np.all(fields > 0))


def edges(centres: np.ndarray, log: bool) -> np.ndarray:
    """Cell edges halfway between neighbouring centres (in log for a log
    axis), the outer ones as far out as the inner ones."""
    x = np.log10(centres) if log else centres
    middle = (x[1:] + x[:-1]) / 2
    bounds = np.concatenate([[2 * x[0] - middle[0]], middle, [2 * x[-1] - middle[-1]]])
    return 10.0 ** bounds if log else bounds


ColourLimits = tuple[Optional[float], Optional[float]]


def colour_range(current: np.ma.MaskedArray, clim: Optional[ColourLimits]) -> tuple[float, float]:
    """The map's colour range from `clim` (low, high), either of which may
    be None: high defaults to the largest current, low to
    DEFAULT_MAP_DECADES decades below high (or to the smallest current, if
    that is nearer)."""
    low, high = clim if clim is not None else (None, None)
    high = float(current.max()) if high is None else float(high)
    if low is None:
        low = max(float(current.min()), high / 10.0 ** DEFAULT_MAP_DECADES) if high > current.min() \
            else high / 10.0 ** DEFAULT_MAP_DECADES
    low = float(low)
    if not (0 < low < high and math.isfinite(high)):
        raise ValueError(f"the colour range {low:g} to {high:g} A/m**2 must be positive and rising")
    return low, high


def map_drawing(table: ResultTable,
                current_grid: Optional[tuple[np.ndarray, np.ndarray, np.ndarray]] = None,
                clim: Optional[ColourLimits] = None) -> Drawing:
    """The map of jMG with its colours over `clim` (A/m**2; default:
    colour_range); `current_grid` is grid_of(table, "jMG"), where the caller
    has it already."""
    temperatures, fields, current = grid_of(table, "jMG") if current_grid is None else current_grid
    if not is_map_grid(temperatures, fields):
        raise ValueError("a map needs at least two temperatures and two positive fields")
    fig, ax = new_figure(9, 6)
    shown = np.ma.masked_where(~(np.isfinite(current) & (current > 0)), current)
    caption = [f"{temperatures.size} temperatures by {fields.size} fields"]
    if shown.count():
        low, high = colour_range(shown, clim)
        below, above = int(np.count_nonzero(shown < low)), int(np.count_nonzero(shown > high))
        norm = mcolors.LogNorm(vmin=low, vmax=high)
        mesh = ax.pcolormesh(edges(fields, True), edges(temperatures, False), shown, norm=norm, cmap="magma",
                             shading="flat")
        extend = {(False, False): "neither", (True, False): "min", (False, True): "max", (True, True): "both"}
        colour_bar = fig.colorbar(mesh, ax=ax, pad=0.02, extend=extend[below > 0, above > 0])
        colour_bar.set_label(CURRENT_LABEL)
        enough_log_ticks(colour_bar.ax)
        beyond = ([f"{below} cells below it in its darkest colour"] if below else []) + \
                 ([f"{above} above it in its lightest"] if above else [])
        asked = clim is not None and any(limit is not None for limit in clim)
        how = "as asked" if asked else f"{DEFAULT_MAP_DECADES:g} decades below the largest current"
        caption.append(f"colours from {low:.3g} to {high:.3g} A/m² ({how}"
                       + "".join(f"; {text}" for text in beyond) + "; --clim LOW HIGH sets them)")
    ax.set_xscale("log")
    ax.set_facecolor("0.85")  # where jMG is 0 or missing
    handles = []
    for attr, name, colour, style in MAP_CONTOURS:
        _, _, ratio = grid_of(table, attr)
        # On the ratio's logarithm: ratios span hundreds of decades, and a
        # linear interpolation between 1e-200 and 1 would put the contour
        # beside the cell where the ratio passes 0.9.
        with np.errstate(divide="ignore", invalid="ignore"):
            level = np.log10(np.where(ratio > 0, ratio, np.nan))
        target = math.log10(MAP_CONTOUR_LEVEL)
        if np.all(np.isnan(level)) or not np.nanmin(level) < target < np.nanmax(level):
            continue  # the ratio does not pass 0.9 on this grid
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")  # "no contour levels were found": only masked cells pass 0.9
            contours = ax.contour(fields, temperatures, np.ma.masked_invalid(level),
                                  levels=[target], colors=colour, linestyles=style,
                                  linewidths=1.8)
        if not any(len(segment) for segment in contours.allsegs[0]):
            continue
        edge_contours(contours)
        handles.append(Line2D([], [], color=colour, linestyle=style, linewidth=1.8, path_effects=CONTOUR_EDGE,
                              label=f"{name} = {MAP_CONTOUR_LEVEL:g}"))
    if handles:
        ax.legend(handles=handles, loc="upper left", fontsize="small", framealpha=0.9, handlelength=3.0)
    ax.set_xlabel(FIELD_LABEL)
    ax.set_ylabel(TEMPERATURE_LABEL)
    enough_log_ticks(ax)
    ax.set_title("Murphy–Good current density" + af_title(table))
    if handles:
        caption.append(f"contours where a classical formula gives {MAP_CONTOUR_LEVEL:g} of jMG: beyond them, towards "
                       "high temperature and weak field, thermionic emission (jR, jRS) holds, towards strong field "
                       "field emission (jFN)")
    if shown.count() < shown.size:
        caption.append(f"grey: {shown.size - shown.count()} cells where jMG is 0, missing or not finite")
    return Drawing(fig, caption)


def edge_contours(contours) -> None:
    """The black edge of CONTOUR_EDGE on every line of a contour set (a
    collection itself from matplotlib 3.8 on, a list of them before)."""
    for artist in [contours] if isinstance(contours, Collection) else contours.collections:
        artist.set_path_effects(CONTOUR_EDGE)


def jMG_vs_field(Tw: ArrayLike | ResultTable, Ew: ArrayLike | None = None, jMG: ArrayLike | None = None, *,
                 Af: float | None = None, ylim: tuple[float, float] | None = None) -> Figure:
    """jMG against field, log-log, one curve per temperature.

    Parameters
    ----------
    Tw : ResultTable or array_like
        A table from read_table, or the wall temperatures (K).
    Ew, jMG : array_like, optional
        With arrays: the fields (V/m) and current densities (A/m**2); Tw, Ew
        and jMG broadcast together, one point per element.
    Af : float, optional
        The work function (eV) for the title, with arrays.
    ylim : (float, float), optional
        The range of the current-density axis (A/m**2).

    Returns
    -------
    matplotlib.figure.Figure
    """
    return field_drawing(as_table(Tw, Ew, jMG, Af=Af), ylim).figure


def jMG_vs_temperature(Tw: ArrayLike | ResultTable, Ew: ArrayLike | None = None, jMG: ArrayLike | None = None, *,
                       Af: float | None = None, ylim: tuple[float, float] | None = None) -> Figure:
    """jMG against temperature, log y, one curve per field.

    Parameters and returns as jMG_vs_field.
    """
    return temperature_drawing(as_table(Tw, Ew, jMG, Af=Af), ylim).figure


def ratios_vs_field(Tw: ArrayLike | ResultTable, Ew: ArrayLike | None = None, jMG: ArrayLike | None = None, *,
                    jH_over_jMG: ArrayLike | None = None, jR_over_jMG: ArrayLike | None = None,
                    jRS_over_jMG: ArrayLike | None = None, jFN_over_jMG: ArrayLike | None = None,
                    Af: float | None = None, ratio_decades: float = DEFAULT_RATIO_DECADES) -> Figure:
    """The classical formulas relative to jMG against field, one panel per
    ratio given, one curve per temperature; the dashed line is ratio 1.

    Parameters
    ----------
    Tw : ResultTable or array_like
        A table with comparison columns, or the wall temperatures (K).
    Ew, jMG : array_like, optional
        With arrays: fields (V/m) and current densities (A/m**2).
    jH_over_jMG, jR_over_jMG, jRS_over_jMG, jFN_over_jMG : array_like, optional
        With arrays: the ratios to draw (at least one).
    Af : float, optional
        The work function (eV) for the title, with arrays.
    ratio_decades : float
        The y axes end this many decades either side of 1, or farther where
        a curve would vanish; 0 shows every value.

    Returns
    -------
    matplotlib.figure.Figure

    Raises
    ------
    ValueError
        No ratio to draw.
    """
    table = as_table(Tw, Ew, jMG, Af=Af, jH_over_jMG=jH_over_jMG, jR_over_jMG=jR_over_jMG,
                     jRS_over_jMG=jRS_over_jMG, jFN_over_jMG=jFN_over_jMG)
    return ratio_drawing(table, ratio_decades).figure


def jMG_map(Tw: ArrayLike | ResultTable, Ew: ArrayLike | None = None, jMG: ArrayLike | None = None, *,
            jR_over_jMG: ArrayLike | None = None, jRS_over_jMG: ArrayLike | None = None,
            jFN_over_jMG: ArrayLike | None = None, Af: float | None = None, vmin: float | None = None,
            vmax: float | None = None) -> Figure:
    """jMG over field and temperature as a colour map, with contours where
    jR/jMG, jRS/jMG and jFN/jMG equal 0.9: where each classical formula
    holds.

    Parameters
    ----------
    Tw : ResultTable or array_like
        A table (of a grid of temperatures by fields), or the wall
        temperatures (K).
    Ew, jMG : array_like, optional
        With arrays: fields (V/m) and current densities (A/m**2), e.g.
        Tw[:, None], Ew and emission_tf.jMG(Tw[:, None], Ew, Af).
    jR_over_jMG, jRS_over_jMG, jFN_over_jMG : array_like, optional
        With arrays: the ratios whose 0.9 contours are drawn.
    Af : float, optional
        The work function (eV) for the title, with arrays.
    vmin, vmax : float, optional
        The range of the colours (A/m**2). By default vmax is the largest
        current and vmin twenty decades below it (or the smallest current,
        if that is nearer), so that the currents a measurement can see fill
        the colour bar; cells beyond the range take its end colours, and the
        colour bar shows an arrow at that end.

    Returns
    -------
    matplotlib.figure.Figure

    Raises
    ------
    ValueError
        Fewer than two temperatures or two positive fields; a colour range
        that is not positive and rising.

    Examples
    --------
    >>> import numpy as np
    >>> import emission_tf as et
    >>> from emission_tf import figures
    >>> Tw, Ew = np.linspace(300.0, 3000.0, 10)[:, None], np.geomspace(1e7, 1e10, 13)
    >>> j = et.jMG(Tw, Ew, 4.5)
    >>> fig = figures.jMG_map(Tw, Ew, j, jFN_over_jMG=et.jFN(Tw, Ew, 4.5) / j, Af=4.5)
    >>> [text.get_text() for text in fig.axes[0].get_legend().get_texts()]
    ['jFN/jMG = 0.9']
    >>> fig.axes[0].collections[0].get_clim() == (j.max() / 1e20, j.max())
    True
    """
    table = as_table(Tw, Ew, jMG, Af=Af, jR_over_jMG=jR_over_jMG, jRS_over_jMG=jRS_over_jMG,
                     jFN_over_jMG=jFN_over_jMG)
    return map_drawing(table, clim=(vmin, vmax)).figure


def plot_table(table: ResultTable, out_dir: str | Path, ratio_decades: float = DEFAULT_RATIO_DECADES, *,
               format: str = "png", dpi: float = DEFAULT_DPI,
               ylim: tuple[float, float] | None = None,
               clim: tuple[float, float] | None = None) -> list[tuple[Path, str]]:
    """Writes the figures of `table` into `out_dir`, created if missing.

    jMG_vs_field, jMG_vs_temperature, ratios_vs_field for a table with
    comparison columns, and jMG_map for a grid with more curves than a
    legend holds; `ylim` is the range of the current-density axes and
    `clim` that of the map's colours (A/m**2). Returns each file's path with
    its caption.
    """
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    if not len(table):
        warn("note: the table has no rows (empty sweep); no figure written")
        return []
    unknown = int(np.count_nonzero(~known_temperatures(table)))
    if unknown:
        warn(f"warning: {unknown} row(s) with temperature '****' (did not fit the table's "
             "field) left out of the per-temperature curves and of the plot "
             "against temperature")
    drawings = []
    if np.any(known_temperatures(table)):
        drawings.append(("jMG_vs_field", lambda: field_drawing(table, ylim)))
        drawings.append(("jMG_vs_temperature", lambda: temperature_drawing(table, ylim)))
    present = ratios_present(table)
    if present:
        drawings.append(("ratios_vs_field", lambda: ratio_drawing(table, ratio_decades, present)))
    current_grid = grid_of(table, "jMG")
    temperatures, fields, _ = current_grid
    if is_map_grid(temperatures, fields) and max(temperatures.size, fields.size) > MAX_LEGEND_CURVES:
        drawings.append(("jMG_map", lambda: map_drawing(table, current_grid, clim)))
    if not drawings:
        warn("warning: no row with a known temperature; no figure written")
    written = []
    for name, draw in drawings:
        drawing = draw()
        written.append((save(drawing.figure, out / f"{name}.{format}", dpi), "; ".join(drawing.caption)))
    return written


def save(fig: Figure, path: Path, dpi: float = DEFAULT_DPI) -> Path:
    # "tight" widens the picture to take in a legend placed right of the axes.
    fig.savefig(path, dpi=dpi, bbox_inches="tight")
    return path
