#!/usr/bin/python3
"""Plots a result table "emission_TF.dat" as PNG figures.

    /usr/bin/python3 tools/plot_emission.py emission_TF.dat --out plots/

Figures written into the output directory (default: the current directory):

* jMG_vs_field.png        jMG against Ew, log-log, one curve per temperature;
* jMG_vs_temperature.png  jMG against Tw, log y, one curve per field value;
* ratios_vs_field.png     only when the table has comparison columns: one
                          panel per ratio present (jH/jMG, jR/jMG, jRS/jMG,
                          jFN/jMG) against Ew, log-log, one curve per
                          temperature, with the line ratio = 1 where the
                          classical formula agrees with Murphy-Good.

Points that a logarithmic axis cannot show (zero, negative, NaN, infinite)
are left out; a curve is broken where they were, not bridged, and the count
left out is noted on stderr.  Rows whose temperature did not fit its field
("****") belong to no temperature: they are left out of every
per-temperature curve and of the plot against temperature, with a warning on
stderr naming how many.  Up to 12 curves get a legend with their values;
more are drawn all, coloured by their value, with a colour bar instead.
"""

from __future__ import annotations

import argparse
import math
import sys
from collections import defaultdict
from pathlib import Path

import matplotlib

matplotlib.use("Agg")  # headless: files only, no display needed

import matplotlib.colors as mcolors  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.collections import LineCollection  # noqa: E402
from matplotlib.lines import Line2D  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parent))
from emission_table import Row, Table, TableFormatError, read_table  # noqa: E402

PROGRAM = "plot_emission"
MAX_LEGEND_CURVES = 12
DPI = 120
DEFAULT_RATIO_DECADES = 6.0

FIELD_LABEL = "Field Ew (V/m)"
TEMPERATURE_LABEL = "Wall temperature Tw (K)"
CURRENT_LABEL = "Current density jMG (A/m²)"

# Ratio column -> its title; in table order.
RATIOS = (
    ("jH_over_jMG", "jH/jMG"),
    ("jR_over_jMG", "jR/jMG"),
    ("jRS_over_jMG", "jRS/jMG"),
    ("jFN_over_jMG", "jFN/jMG"),
)


def warn(message: str) -> None:
    print(f"{PROGRAM}: {message}", file=sys.stderr)


def af_title(table: Table) -> str:
    """The work function as the table shows it, for figure titles."""
    if table.Af is None:
        return f"Af = {table.Af_text} (too wide for the table's field)"
    if math.isfinite(table.Af):
        return f"Af = {table.Af_text.strip()} eV"
    return f"Af = {table.Af_text.strip()}"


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


class Curve:
    """Points of one family member, in the order they are drawn."""

    def __init__(self, key: float):
        self.key = key
        self.x: list[float] = []
        self.y: list[float] = []


def group_curves(rows: list[Row], key_of, x_of, y_of) -> list[Curve]:
    """One curve per distinct key, sorted by key; points sorted by x.

    Rows whose key is None (unknown temperature) are not grouped.
    """
    curves: dict[float, Curve] = {}
    for row in rows:
        key, y = key_of(row), y_of(row)
        if key is None or y is None:
            continue
        curve = curves.setdefault(key, Curve(key))
        curve.x.append(x_of(row))
        curve.y.append(y)
    for curve in curves.values():
        order = sorted(range(len(curve.x)), key=lambda i: curve.x[i])
        curve.x = [curve.x[i] for i in order]
        curve.y = [curve.y[i] for i in order]
    return [curves[key] for key in sorted(curves)]


def shown_on(value: float, log: bool) -> bool:
    return math.isfinite(value) and (value > 0 or not log)


def visible_runs(curve: Curve, log_x: bool, log_y: bool) -> tuple[list[np.ndarray], int]:
    """Stretches of consecutive drawable points, and how many were dropped."""
    runs, current, dropped = [], [], 0
    for x, y in zip(curve.x, curve.y):
        if shown_on(x, log_x) and shown_on(y, log_y):
            current.append((x, y))
            continue
        dropped += 1
        if current:
            runs.append(np.array(current))
            current = []
    if current:
        runs.append(np.array(current))
    return runs, dropped


def truncated_colormap(name: str) -> mcolors.Colormap:
    """The named map without its lightest tenth, which vanishes on white."""
    base = matplotlib.colormaps[name]
    return mcolors.ListedColormap(base(np.linspace(0.0, 0.9, 256)), name=f"{name}_dark")


def key_norm(keys: list[float], log: bool) -> mcolors.Normalize:
    finite = [key for key in keys if math.isfinite(key)] or [0.0]
    low, high = min(finite), max(finite)
    if log and low > 0:
        return mcolors.LogNorm(vmin=low, vmax=high)
    return mcolors.Normalize(vmin=low, vmax=high)


class CurveColours:
    """Colour of each curve of a family, the same in every panel.

    A family small enough for a legend spreads its members evenly over the
    colour map, so neighbours stay distinguishable; a larger one colours by
    value and gets a colour bar.
    """

    def __init__(self, keys: list[float], cmap_name: str, log_key: bool):
        self.keys = keys
        self.cmap = truncated_colormap(cmap_name)
        self.norm = key_norm(keys or [0.0], log_key)
        self.with_legend = len(keys) <= MAX_LEGEND_CURVES
        steps = max(len(keys) - 1, 1)
        self._index = {key: self.cmap(i / steps) for i, key in enumerate(keys)}

    def of(self, key: float):
        return self._index[key]


def draw_family(ax, curves: list[Curve], colours: CurveColours,
                log_x: bool, log_y: bool) -> tuple[set[float], int, int]:
    """Sets the axis scales and draws every curve.

    Returns (keys drawn, points drawn, points dropped). With few curves each
    gets its own line with markers; with many they go into one
    LineCollection coloured by value.
    """
    drawn_keys: set[float] = set()
    drawn = dropped = 0
    runs_of = []
    for curve in curves:
        runs, lost = visible_runs(curve, log_x, log_y)
        runs_of.append((curve.key, runs))
        dropped += lost
        drawn += sum(len(run) for run in runs)
        if runs:
            drawn_keys.add(curve.key)
    # Scales first: autoscaling on a linear axis and switching to log after
    # would keep limits reaching down towards zero.
    set_scales(ax, log_x, log_y, drawn > 0)
    segments, segment_keys, lone_points, lone_keys = [], [], [], []
    for key, runs in runs_of:
        for run in runs:
            if colours.with_legend:
                ax.plot(run[:, 0], run[:, 1], "-o", color=colours.of(key),
                        markersize=3, linewidth=1.2)
            elif len(run) == 1:
                lone_points.append(run[0])
                lone_keys.append(key)
            else:
                segments.append(run)
                segment_keys.append(key)
    if segments:
        collection = LineCollection(segments, cmap=colours.cmap, norm=colours.norm,
                                    linewidths=0.9)
        collection.set_array(np.array(segment_keys))
        # The data limits are given from the points themselves: a collection
        # works out its own limits poorly on logarithmic axes.
        ax.add_collection(collection, autolim=False)
        ax.update_datalim(np.concatenate(segments))
        ax.autoscale_view()
    if lone_points:
        points = np.array(lone_points)
        ax.scatter(points[:, 0], points[:, 1], c=lone_keys, cmap=colours.cmap,
                   norm=colours.norm, s=6)
        ax.update_datalim(points)
        ax.autoscale_view()
    return drawn_keys, drawn, dropped


def set_scales(ax, log_x: bool, log_y: bool, anything_drawn: bool) -> None:
    # A log scale on an empty axis warns and picks odd limits; leave it linear.
    if anything_drawn:
        if log_x:
            ax.set_xscale("log")
        if log_y:
            ax.set_yscale("log")
    else:
        ax.text(0.5, 0.5, "no point to show on this scale", transform=ax.transAxes,
                ha="center", va="center", color="grey")
    ax.grid(True, which="major", alpha=0.35)
    ax.grid(True, which="minor", alpha=0.12)


def add_key(fig, axes, colours: CurveColours, drawn_keys: set[float],
            key_label: str, label_of) -> None:
    """A legend of the curves drawn, or a colour bar for a large family."""
    if colours.with_legend:
        handles = [Line2D([], [], color=colours.of(key), marker="o", markersize=3,
                          label=label_of(key))
                   for key in colours.keys if key in drawn_keys]
        if handles:
            fig.legend(handles=handles, title=key_label, loc="center left",
                       bbox_to_anchor=(1.0, 0.5), fontsize="small",
                       title_fontsize="small")
        return
    mappable = plt.cm.ScalarMappable(norm=colours.norm, cmap=colours.cmap)
    bar = fig.colorbar(mappable, ax=axes, fraction=0.05, pad=0.02)
    bar.set_label(f"{key_label} ({len(colours.keys)} curves)")


def save(fig, path: Path) -> Path:
    # "tight" widens the picture to take in a legend placed right of the axes.
    fig.savefig(path, dpi=DPI, bbox_inches="tight")
    plt.close(fig)
    return path


def note_dropped(figure_name: str, dropped: int, total: int) -> None:
    if dropped:
        warn(f"note: {figure_name}: {dropped} of {total} points not shown "
             "(zero, negative, NaN or infinite on a logarithmic axis)")


def family_figure(table: Table, curves: list[Curve], path: Path, *, title: str,
                  x_label: str, key_label: str, label_of, cmap_name: str,
                  log_key: bool, log_x: bool) -> Path:
    fig, ax = plt.subplots(figsize=(9, 6), layout="constrained")
    colours = CurveColours([c.key for c in curves], cmap_name, log_key)
    drawn_keys, drawn, dropped = draw_family(ax, curves, colours, log_x, True)
    ax.set_xlabel(x_label)
    ax.set_ylabel(CURRENT_LABEL)
    ax.set_title(f"{title}, {af_title(table)}")
    add_key(fig, ax, colours, drawn_keys, key_label, label_of)
    note_dropped(path.name, dropped, drawn + dropped)
    return save(fig, path)


def limit_ratio_axis(ax, decades: float) -> bool:
    """Sets the y range of a ratio panel from its data; True when it was cut.

    The range always takes in 1, where the classical formula agrees. It is
    cut at `decades` decades on either side of 1: a ratio of 1e-250 only
    says the formula fails there, while the region near 1 is where the
    comparison is read; curves beyond leave the frame. 0 cuts nothing.
    """
    low, high = min(ax.dataLim.y0, 1.0), max(ax.dataLim.y1, 1.0)
    cut = False
    if decades > 0:
        window_low, window_high = 10.0 ** -decades, 10.0 ** decades
        cut = low < window_low or high > window_high
        low, high = max(low, window_low), min(high, window_high)
    ax.set_ylim(*padded_log_range(low, high, 0.05))
    return cut


def log_range(values: list[float]) -> tuple[float, float] | None:
    """A common x range with a margin, so that all panels line up."""
    shown = [v for v in values if shown_on(v, True)]
    if not shown:
        return None
    return padded_log_range(min(shown), max(shown), 0.04)


def padded_log_range(low: float, high: float, fraction: float) -> tuple[float, float]:
    """[low, high] widened by `fraction` of its decades at each end.

    Kept within the positive doubles: a table may hold values near both
    ends of the double range.
    """
    decades = math.log10(high) - math.log10(low)
    margin = 10.0 ** (fraction * decades) if decades > 0 else 2.0
    return max(low / margin, sys.float_info.min), min(high * margin, sys.float_info.max)


def ratio_figure(table: Table, rows: list[Row], path: Path,
                 ratio_decades: float = DEFAULT_RATIO_DECADES) -> Path | None:
    present = [(attr, title) for attr, title in RATIOS
               if any(getattr(row, attr) is not None for row in rows)]
    if not present:
        return None
    columns = 1 if len(present) == 1 else 2
    lines = math.ceil(len(present) / columns)
    fig, axes = plt.subplots(lines, columns, figsize=(6.5 * columns, 4.6 * lines),
                             layout="constrained", squeeze=False)
    # Every panel colours a temperature alike, so one key serves them all.
    temperatures = sorted({row.Tw for row in rows})
    colours = CurveColours(temperatures, "inferno", False)
    field_range = log_range([row.Ew for row in rows if row.Del_Af is not None])
    drawn_keys: set[float] = set()
    drawn_total = dropped_total = 0
    any_cut = False
    for ax, (attr, title) in zip(axes.flat, present):
        curves = group_curves(rows, lambda r: r.Tw, lambda r: r.Ew,
                              lambda r, a=attr: getattr(r, a))
        keys, drawn, dropped = draw_family(ax, curves, colours, True, True)
        drawn_keys |= keys
        drawn_total += drawn
        dropped_total += dropped
        if drawn:
            any_cut |= limit_ratio_axis(ax, ratio_decades)
            ax.axhline(1.0, color="black", linestyle="--", linewidth=0.9)
            if field_range:
                ax.set_xlim(*field_range)
        ax.set_title(f"{title}  (1 = agrees with Murphy–Good)", fontsize="medium")
        ax.set_xlabel(FIELD_LABEL)
        ax.set_ylabel(title)
    used = list(axes.flat[:len(present)])
    for ax in axes.flat[len(present):]:
        ax.remove()
    title = f"Classical formulas against Murphy–Good, {af_title(table)}"
    if any_cut:
        title += (f"\ny axes cut at 1e-{ratio_decades:g} and 1e{ratio_decades:g}"
                  " (--ratio-decades 0 shows all)")
    fig.suptitle(title)
    add_key(fig, used, colours, drawn_keys, "Tw", temperature_text)
    note_dropped(path.name, dropped_total, drawn_total + dropped_total)
    return save(fig, path)


def plot_table(table: Table, out_dir: str | Path,
               ratio_decades: float = DEFAULT_RATIO_DECADES) -> list[Path]:
    """Writes the figures for `table` into `out_dir`; returns their paths."""
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    if not table.rows:
        warn("note: the table has no rows (empty sweep); no figure written")
        return []
    unknown = sum(1 for row in table.rows if row.Tw is None)
    if unknown:
        warn(f"warning: {unknown} row(s) with temperature '****' (did not fit the table's "
             "field) left out of the per-temperature curves and of the plot "
             "against temperature")
    by_temperature = group_curves(table.rows, lambda r: r.Tw, lambda r: r.Ew,
                                  lambda r: r.jMG)
    by_field = group_curves(table.rows, lambda r: r.Ew if r.Tw is not None else None,
                            lambda r: r.Tw, lambda r: r.jMG)
    written = []
    if by_temperature:
        written.append(family_figure(
            table, by_temperature, out / "jMG_vs_field.png",
            title="Murphy–Good current density against field", x_label=FIELD_LABEL,
            key_label="Tw", label_of=temperature_text, cmap_name="inferno",
            log_key=False, log_x=True))
        written.append(family_figure(
            table, by_field, out / "jMG_vs_temperature.png",
            title="Murphy–Good current density against temperature",
            x_label=TEMPERATURE_LABEL, key_label="Ew (V/m)", label_of=field_text,
            cmap_name="viridis", log_key=True, log_x=False))
    ratios = ratio_figure(table, [r for r in table.rows if r.Tw is not None],
                          out / "ratios_vs_field.png", ratio_decades)
    if ratios is not None:
        written.append(ratios)
    if not written:
        warn("warning: no row with a known temperature; no figure written")
    return written


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(
        prog=PROGRAM, description="Plot a result table emission_TF.dat as PNG figures.")
    parser.add_argument("table", nargs="?", default="emission_TF.dat",
                        help="result table to read (default: emission_TF.dat)")
    parser.add_argument("--out", default=".",
                        help="directory for the PNG files (default: current directory)")
    parser.add_argument("--ratio-decades", type=float, default=DEFAULT_RATIO_DECADES,
                        help="show the ratios within this many decades of 1 "
                             f"(default {DEFAULT_RATIO_DECADES:g}; 0 shows all)")
    args = parser.parse_args(argv)
    try:
        table = read_table(args.table)
    except OSError as error:
        warn(f"error: cannot read {args.table}: {error.strerror}")
        return 2
    except TableFormatError as error:
        warn(f"error: {args.table}, {error}")
        return 2
    for path in plot_table(table, args.out, args.ratio_decades):
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
