"""The figures of a result table (PNG), drawn with matplotlib, headless.

* jMG_vs_field.png        jMG against Ew, log-log, one curve per temperature;
* jMG_vs_temperature.png  jMG against Tw, log y, one curve per field value;
* ratios_vs_field.png     only when the table has comparison columns: one
                          panel per ratio present (jH/jMG, jR/jMG, jRS/jMG,
                          jFN/jMG) against Ew, log-log, one curve per
                          temperature, with the line ratio = 1 where the
                          classical formula agrees with Murphy-Good.

Every grid point is marked, so that the straight pieces between coarse grid
points are not taken for physics. A point that a logarithmic axis cannot
show breaks its curve: a negative value (jH/jMG between the two roots of
jH's denominator, below about 1029 K) is marked by a triangle on the lower
edge of its panel, and the panel says so; zero, NaN and infinite values are
left out, counted on stderr. Rows whose temperature did not fit its field
("****") belong to no temperature: they are left out of every
per-temperature curve and of the plot against temperature, with a warning.
Up to 12 curves get a legend, listed from the top curve down; more are
coloured by their value, with a colour bar.
"""

from __future__ import annotations

import math
import sys
from dataclasses import dataclass
from pathlib import Path

import matplotlib

matplotlib.use("Agg")  # headless: files only, no display needed

import matplotlib.colors as mcolors  # noqa: E402
import matplotlib.pyplot as plt  # noqa: E402
import matplotlib.transforms as mtransforms  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.collections import LineCollection  # noqa: E402
from matplotlib.lines import Line2D  # noqa: E402

from .plot import DEFAULT_RATIO_DECADES, PROGRAM  # noqa: E402
from .table import ResultTable  # noqa: E402

MAX_LEGEND_CURVES = 12
# The id of the marks of negative values, for whoever inspects a figure.
NEGATIVE_MARKS = "negative values"
DPI = 120

FIELD_LABEL = "Field Ew (V/m)"
TEMPERATURE_LABEL = "Wall temperature Tw (K)"
CURRENT_LABEL = "Current density jMG (A/m²)"

# Ratio column -> its title; in table order, with the row kinds that carry it.
RATIOS = (
    ("jH_over_jMG", "jH/jMG", (5, 8)),
    ("jR_over_jMG", "jR/jMG", (8,)),
    ("jRS_over_jMG", "jRS/jMG", (8,)),
    ("jFN_over_jMG", "jFN/jMG", (8,)),
)


def warn(message: str) -> None:
    print(f"{PROGRAM}: {message}", file=sys.stderr)


def af_title(table: ResultTable) -> str:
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


@dataclass
class Curve:
    """Points of one family member, sorted by x."""

    key: float
    x: np.ndarray
    y: np.ndarray


def group_curves(keys: np.ndarray, x: np.ndarray, y: np.ndarray, carried: np.ndarray) -> list[Curve]:
    """One curve per distinct key, sorted by key, of the rows that carry y.

    Rows whose key is NaN (unknown temperature) are not grouped.
    """
    rows = np.flatnonzero(carried & ~np.isnan(keys))
    # One sort by key, then by x within a key (stable, as rows come), and a
    # split where the key changes: a scan per key would cost rows x keys.
    order = rows[np.lexsort((x[rows], keys[rows]))]
    sorted_keys = keys[order]
    starts = np.flatnonzero(np.r_[True, sorted_keys[1:] != sorted_keys[:-1]]) if order.size else []
    ends = list(starts[1:]) + [order.size]
    return [Curve(float(sorted_keys[a]), x[order[a:b]], y[order[a:b]]) for a, b in zip(starts, ends)]


def drawable(values: np.ndarray, log: bool) -> np.ndarray:
    shown = np.isfinite(values)
    return shown & (values > 0) if log else shown


def visible_runs(curve: Curve, log_x: bool, log_y: bool) -> tuple[list[np.ndarray], int]:
    """Stretches of consecutive drawable points (n x 2 arrays), and how
    many points were dropped between and around them."""
    shown = drawable(curve.x, log_x) & drawable(curve.y, log_y)
    points = np.column_stack([curve.x, curve.y])
    # Where a stretch starts and ends: the edges of the shown mask.
    edges = np.flatnonzero(np.diff(np.concatenate([[0], shown.astype(np.int8), [0]])))
    runs = [points[start:end] for start, end in zip(edges[::2], edges[1::2])]
    return runs, int(np.count_nonzero(~shown))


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
        return self._index[key] if self.with_legend else self.cmap(self.norm(key))


@dataclass
class Drawn:
    """What draw_family put into one axes."""

    keys: set[float]  # of the curves with a point drawn
    points: int  # drawn
    dropped: int  # not drawable, the negative ones among them
    negative: int  # marked on the lower edge
    level: dict[float, float]  # mean log10 of each curve's drawn values: how the curves stack


def marker_size(points_per_curve: int) -> float:
    """Markers small enough that a fine grid still reads as a curve."""
    return 3.0 if points_per_curve <= 40 else 1.6


def draw_family(ax, curves: list[Curve], colours: CurveColours, log_x: bool, log_y: bool) -> Drawn:
    """Sets the axis scales and draws every curve with its points marked.

    With few curves each gets its own line; with many they go into one
    LineCollection coloured by value. On a logarithmic y axis, negative
    values are marked by downward triangles on the lower edge.
    """
    result = Drawn(set(), 0, 0, 0, {})
    runs_of = []
    negatives = []  # (x, key) of the negative values
    for curve in curves:
        runs, lost = visible_runs(curve, log_x, log_y)
        runs_of.append((curve.key, runs))
        result.dropped += lost
        result.points += sum(len(run) for run in runs)
        if runs:
            result.keys.add(curve.key)
            result.level[curve.key] = float(np.mean(np.log10(np.abs(np.concatenate(runs)[:, 1]))))
        if log_y:
            below = drawable(curve.x, log_x) & np.isfinite(curve.y) & (curve.y < 0)
            negatives += [(x, curve.key) for x in curve.x[below]]
    # Scales first: autoscaling on a linear axis and switching to log after
    # would keep limits reaching down towards zero.
    set_scales(ax, log_x, log_y, result.points > 0)
    size = marker_size(max((len(c.x) for c in curves), default=0))
    segments, segment_keys, points, point_keys = [], [], [], []
    for key, runs in runs_of:
        for run in runs:
            if colours.with_legend:
                ax.plot(run[:, 0], run[:, 1], "-o", color=colours.of(key), markersize=size, linewidth=1.2)
                continue
            if len(run) > 1:
                segments.append(run)
                segment_keys.append(key)
            points.append(run)
            point_keys += [key] * len(run)
    if segments:
        collection = LineCollection(segments, cmap=colours.cmap, norm=colours.norm, linewidths=0.9)
        collection.set_array(np.array(segment_keys))
        # The data limits are given from the points themselves: a collection
        # works out its own limits poorly on logarithmic axes.
        ax.add_collection(collection, autolim=False)
    if points:
        marked = np.concatenate(points)
        ax.scatter(marked[:, 0], marked[:, 1], c=point_keys, cmap=colours.cmap, norm=colours.norm,
                   s=size ** 2, linewidths=0)
        ax.update_datalim(marked)
        ax.autoscale_view()
    if negatives:
        mark_negatives(ax, negatives, colours)
        result.negative = len(negatives)
    return result


def mark_negatives(ax, negatives: list[tuple[float, float]], colours: CurveColours) -> None:
    """Triangles on the lower edge of the axes at the x of negative values."""
    on_lower_edge = mtransforms.blended_transform_factory(ax.transData, ax.transAxes)
    x = [x for x, _ in negatives]
    ax.scatter(x, np.zeros(len(x)), transform=on_lower_edge, marker="v", s=36, clip_on=False,
               c=[colours.of(key) for _, key in negatives], edgecolors="black", linewidths=0.6, zorder=5,
               gid=NEGATIVE_MARKS)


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


def add_key(fig, axes, colours: CurveColours, legend_keys: list[float], key_label: str, label_of) -> None:
    """A legend of the curves drawn, in the order given, or a colour bar for
    a large family."""
    if colours.with_legend:
        handles = [Line2D([], [], color=colours.of(key), marker="o", markersize=3, label=label_of(key))
                   for key in legend_keys]
        if handles:
            fig.legend(handles=handles, title=key_label, loc="center left", bbox_to_anchor=(1.0, 0.5),
                       fontsize="small", title_fontsize="small")
        return
    mappable = plt.cm.ScalarMappable(norm=colours.norm, cmap=colours.cmap)
    bar = fig.colorbar(mappable, ax=axes, fraction=0.05, pad=0.02)
    bar.set_label(f"{key_label} ({len(colours.keys)} curves)")


def top_down(level: dict[float, float]) -> list[float]:
    """The curves' keys from the highest lying curve to the lowest."""
    return sorted(level, key=lambda key: -level[key])


def save(fig, path: Path) -> Path:
    # "tight" widens the picture to take in a legend placed right of the axes.
    fig.savefig(path, dpi=DPI, bbox_inches="tight")
    plt.close(fig)
    return path


def note_dropped(figure_name: str, dropped: int, total: int) -> None:
    if dropped:
        warn(f"note: {figure_name}: {dropped} of {total} points not shown on a logarithmic axis "
             "(zero, negative, NaN or infinite; negative ones are marked on the lower edge)")


def panel_title(ax, title: str, notes: list[str], size: str = "medium") -> None:
    """The title, with the panel's notes on a line below it, where no
    curve can hide them."""
    ax.set_title("\n".join([title, "; ".join(notes)]) if notes else title, fontsize=size)


def negative_note(title: str, count: int) -> list[str]:
    return [f"▼ on the lower edge: {title} < 0 ({count} point{'s' if count != 1 else ''})"] if count else []


def family_figure(table: ResultTable, curves: list[Curve], path: Path, *, title: str, x_label: str,
                  key_label: str, label_of, cmap_name: str, log_key: bool, log_x: bool) -> Path:
    fig, ax = plt.subplots(figsize=(9, 6), layout="constrained")
    colours = CurveColours([c.key for c in curves], cmap_name, log_key)
    drawn = draw_family(ax, curves, colours, log_x, True)
    ax.set_xlabel(x_label)
    ax.set_ylabel(CURRENT_LABEL)
    panel_title(ax, f"{title}, {af_title(table)}", negative_note("jMG", drawn.negative), "large")
    add_key(fig, ax, colours, top_down(drawn.level), key_label, label_of)
    note_dropped(path.name, drawn.dropped, drawn.points + drawn.dropped)
    return save(fig, path)


def limit_ratio_axis(ax, decades: float, curves: list[Curve]) -> bool:
    """Sets the y range of a ratio panel from its data; True when it was cut.

    The range always takes in 1, where the classical formula agrees. It is
    cut at `decades` decades on either side of 1: a ratio of 1e-250 only
    says the formula fails there, while the region near 1 is where the
    comparison is read; curves beyond leave the frame. The cut never hides a
    whole curve: the range reaches as far as every curve's point nearest to
    1. 0 cuts nothing.
    """
    low, high = min(ax.dataLim.y0, 1.0), max(ax.dataLim.y1, 1.0)
    cut = False
    if decades > 0:
        shown = [c.y[drawable(c.x, True) & drawable(c.y, True)] for c in curves]
        nearest = [values[np.argmin(np.abs(np.log10(values)))] for values in shown if values.size]
        window_low = min([10.0 ** -decades] + nearest)
        window_high = max([10.0 ** decades] + nearest)
        cut = low < window_low or high > window_high
        low, high = max(low, window_low), min(high, window_high)
    ax.set_ylim(*padded_log_range(low, high, 0.05))
    return cut


def beyond_frame(ax, curves: list[Curve]) -> int:
    """How many drawn points lie above or below the panel's y range."""
    low, high = ax.get_ylim()
    values = np.concatenate([c.y[drawable(c.x, True) & drawable(c.y, True)] for c in curves] or [[]])
    return int(np.count_nonzero((values < low) | (values > high)))


def log_range(values: np.ndarray) -> tuple[float, float] | None:
    """A common x range with a margin, so that all panels line up."""
    shown = values[drawable(values, True)]
    if not shown.size:
        return None
    return padded_log_range(float(shown.min()), float(shown.max()), 0.04)


def padded_log_range(low: float, high: float, fraction: float) -> tuple[float, float]:
    """[low, high] widened by `fraction` of its decades at each end.

    Kept within the positive doubles: a table may hold values near both
    ends of the double range.
    """
    decades = math.log10(high) - math.log10(low)
    margin = 10.0 ** (fraction * decades) if decades > 0 else 2.0
    return max(low / margin, sys.float_info.min), min(high * margin, sys.float_info.max)


def ratio_figure(table: ResultTable, known: np.ndarray, path: Path,
                 ratio_decades: float = DEFAULT_RATIO_DECADES) -> Path | None:
    """The ratio panels of the rows with a known temperature (`known`)."""
    present = [(attr, title, np.isin(table.columns, kinds) & known) for attr, title, kinds in RATIOS
               if np.any(np.isin(table.columns, kinds) & known)]
    if not present:
        return None
    columns = 1 if len(present) == 1 else 2
    lines = math.ceil(len(present) / columns)
    fig, axes = plt.subplots(lines, columns, figsize=(6.5 * columns, 4.6 * lines),
                             layout="constrained", squeeze=False)
    # Every panel colours a temperature alike, so one key serves them all.
    temperatures = sorted(float(t) for t in np.unique(table.Tw[known]))
    colours = CurveColours(temperatures, "inferno", False)
    field_range = log_range(table.Ew[np.isin(table.columns, (5, 8)) & known])
    drawn_keys: set[float] = set()
    drawn_total = dropped_total = 0
    any_cut = False
    for ax, (attr, title, carried) in zip(axes.flat, present):
        curves = group_curves(table.Tw, table.Ew, getattr(table, attr), carried)
        drawn = draw_family(ax, curves, colours, True, True)
        drawn_keys |= drawn.keys
        drawn_total += drawn.points
        dropped_total += drawn.dropped
        notes = negative_note(title, drawn.negative)
        if drawn.points:
            any_cut |= limit_ratio_axis(ax, ratio_decades, curves)
            ax.axhline(1.0, color="black", linestyle="--", linewidth=0.9)
            if field_range:
                ax.set_xlim(*field_range)
            outside = beyond_frame(ax, curves)
            if outside:
                notes.append(f"{outside} point{'s' if outside != 1 else ''} beyond the y range")
        panel_title(ax, f"{title}  (1 = agrees with Murphy–Good)", notes)
        ax.set_xlabel(FIELD_LABEL)
        ax.set_ylabel(title)
    used = list(axes.flat[:len(present)])
    for ax in axes.flat[len(present):]:
        ax.remove()
    title = f"Classical formulas against Murphy–Good, {af_title(table)}"
    if any_cut:
        title += (f"\ny axes end {ratio_decades:g} decades from 1, or farther where a curve would"
                  " vanish (--ratio-decades 0 shows all)")
    fig.suptitle(title)
    # The hottest first, as the curves of jMG, jR/jMG and jRS/jMG stack.
    add_key(fig, used, colours, sorted(drawn_keys, reverse=True), "Tw", temperature_text)
    note_dropped(path.name, dropped_total, drawn_total + dropped_total)
    return save(fig, path)


def plot_table(table: ResultTable, out_dir: str | Path,
               ratio_decades: float = DEFAULT_RATIO_DECADES) -> list[Path]:
    """Writes the figures for `table` into `out_dir`; returns their paths."""
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    if not len(table):
        warn("note: the table has no rows (empty sweep); no figure written")
        return []
    known = ~np.isnan(table.Tw)
    unknown = int(np.count_nonzero(~known))
    if unknown:
        warn(f"warning: {unknown} row(s) with temperature '****' (did not fit the table's "
             "field) left out of the per-temperature curves and of the plot "
             "against temperature")
    every_row = np.ones(len(table), dtype=bool)
    by_temperature = group_curves(table.Tw, table.Ew, table.jMG, every_row)
    by_field = group_curves(table.Ew, table.Tw, table.jMG, known)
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
    ratios = ratio_figure(table, known, out / "ratios_vs_field.png", ratio_decades)
    if ratios is not None:
        written.append(ratios)
    if not written:
        warn("warning: no row with a known temperature; no figure written")
    return written
