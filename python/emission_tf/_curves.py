"""Curves of a result table on logarithmic axes: grouping rows into curves,
breaking them where a point cannot be shown, colouring large families, and
the ranges of the axes. The figures of emission_tf.figures are drawn with
these."""

from __future__ import annotations

import math
import sys
from dataclasses import dataclass

import matplotlib
import matplotlib.colors as mcolors
import matplotlib.ticker as mticker
import matplotlib.transforms as mtransforms
import numpy as np
from matplotlib.collections import LineCollection

MAX_LEGEND_CURVES = 12
# The range a logarithmic axis may span. matplotlib's tick locator places
# ticks up to two strides (of up to a tenth of the decades shown, with
# LOG_TICKS ticks) beyond the axis' top and computes 10 ** each: with the
# top at most 1e200, that stays below 1e308 for any range down to the
# smallest double; a value beyond lies beyond the frame.
LOG_AXIS_TOP = 1e200
LOG_AXIS_BOTTOM = 1e-300
LOG_TICKS = 10
# The id of the marks of negative values, for whoever inspects a figure.
NEGATIVE_MARKS = "negative values"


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


def truncated_colormap(name: str, low: float, high: float) -> mcolors.Colormap:
    """The named map from `low` to `high` (fractions of it): without the
    ends that vanish on white or merge into black."""
    base = matplotlib.colormaps[name]
    return mcolors.ListedColormap(base(np.linspace(low, high, 256)), name=f"{name}_{low:g}_{high:g}")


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

    def __init__(self, keys: list[float], colour_map: tuple[str, float, float], log_key: bool):
        """`colour_map` is (matplotlib's name, the fractions of it used
        for the lowest and the highest key)."""
        self.keys = keys
        self.cmap = truncated_colormap(*colour_map)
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
        # Margins beyond the largest double overflow to infinity; the limits
        # are brought back into range below.
        with np.errstate(over="ignore"):
            ax.autoscale_view()
    if negatives:
        mark_negatives(ax, negatives, colours)
        result.negative = len(negatives)
    if result.points:
        keep_log_axis_in_range(ax)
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
        for log, axis in ((log_x, ax.xaxis), (log_y, ax.yaxis)):
            if log:
                axis.set_major_locator(mticker.LogLocator(numticks=LOG_TICKS))
                axis.set_minor_locator(mticker.LogLocator(subs="auto", numticks=LOG_TICKS))
    else:
        ax.text(0.5, 0.5, "no point to show on this scale", transform=ax.transAxes,
                ha="center", va="center", color="grey")
    ax.grid(True, which="major", alpha=0.35)
    ax.grid(True, which="minor", alpha=0.12)


# A logarithmic axis spanning fewer decades than this gets ticks at 1, 2 and
# 5 times each power of ten, so that it carries at least a few labels.
FEW_DECADES = 3.0


def enough_log_ticks(ax) -> None:
    """Labelled ticks at 1, 2 and 5 times the powers of ten on each
    logarithmic axis of `ax` that spans fewer than FEW_DECADES decades (a
    curve over 3e8 to 6e9 V/m would otherwise show a single tick, 1e9)."""
    for axis, (low, high) in ((ax.xaxis, ax.get_xlim()), (ax.yaxis, ax.get_ylim())):
        if axis.get_scale() != "log" or not (0 < low < high and math.isfinite(high)):
            continue
        if math.log10(high) - math.log10(low) < FEW_DECADES:
            axis.set_major_locator(mticker.LogLocator(subs=(1.0, 2.0, 5.0)))
            # Every tick labelled: the formatter would otherwise label the
            # powers of ten alone beyond one decade.
            axis.set_major_formatter(mticker.LogFormatterSciNotation(labelOnlyBase=False,
                                                                     minor_thresholds=(math.inf, math.inf)))
            axis.set_minor_formatter(mticker.NullFormatter())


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
        # 307 decades either side of 1 hold every positive double that is
        # not subnormal: more cuts nothing, and 10.0 ** 309 would overflow.
        decades = min(decades, 307.0)
        shown = [c.y[drawable(c.x, True) & drawable(c.y, True)] for c in curves]
        nearest = [values[np.argmin(np.abs(np.log10(values)))] for values in shown if values.size]
        window_low = min([10.0 ** -decades] + nearest)
        window_high = max([10.0 ** decades] + nearest)
        cut = low < window_low or high > window_high
        low, high = max(low, window_low), min(high, window_high)
    ax.set_ylim(*padded_log_range(low, high, 0.05))
    return cut | keep_log_axis_in_range(ax)


def keep_log_axis_in_range(ax) -> bool:
    """Narrows the limits of the axes' logarithmic axes to the range that
    can be drawn (LOG_AXIS_BOTTOM to LOG_AXIS_TOP); True when it did."""
    narrowed = False
    for get, set_limits, scale in ((ax.get_xlim, ax.set_xlim, ax.get_xscale()),
                                   (ax.get_ylim, ax.set_ylim, ax.get_yscale())):
        if scale != "log":
            continue
        low, high = get()
        if low < LOG_AXIS_BOTTOM or high > LOG_AXIS_TOP or not (math.isfinite(low) and math.isfinite(high)):
            low = min(max(low, LOG_AXIS_BOTTOM), LOG_AXIS_TOP / 10) if math.isfinite(low) else LOG_AXIS_BOTTOM
            high = max(min(high, LOG_AXIS_TOP), low * 10) if math.isfinite(high) else LOG_AXIS_TOP
            set_limits(low, high)
            narrowed = True
    return narrowed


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
