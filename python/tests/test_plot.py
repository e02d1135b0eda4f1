"""Figures drawn from result tables and from arrays: what they show, how
they show it, and their colours, ranges, ticks and labels (the command line
around them: test_plot_command.py)."""

from __future__ import annotations

import math
from pathlib import Path

import matplotlib.pyplot as plt
from matplotlib.collections import PathCollection
import numpy as np
import pytest

from conftest import run_program
from emission_tf import figures
from emission_tf.figures import Curve, group_curves, limit_ratio_axis, plot_table, visible_runs
from emission_tf.table import read_table
from synthetic_table import decade_fields, header, synthetic_table

HERE = Path(__file__).resolve().parent
FIXTURE = HERE / "fixtures" / "mixed_table.dat"
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
ALL_FIGURES = {"jMG_vs_field.png", "jMG_vs_temperature.png", "ratios_vs_field.png"}


@pytest.fixture
def plots(tmp_path, capsys):
    """Plots a table into a fresh directory; gives the paths and stderr."""
    def plot_into(table, **options):
        written = plot_table(table, tmp_path / "plots", **options)
        plot_into.captions = {path.name: caption for path, caption in written}
        return [path for path, _ in written], capsys.readouterr().err
    return plot_into


def assert_png_files(paths: list[Path], names: set[str]) -> None:
    assert {p.name for p in paths} == names
    assert {p.name for p in paths[0].parent.iterdir()} == names
    for path in paths:
        data = path.read_bytes()
        assert data.startswith(PNG_SIGNATURE) and len(data) > 10_000, path.name


def table_file(tmp_path: Path, data: bytes) -> Path:
    path = tmp_path / "emission_TF.dat"
    path.write_bytes(data)
    return path


def test_mixed_fixture_gives_every_figure(plots):
    paths, stderr = plots(read_table(FIXTURE))
    assert_png_files(paths, ALL_FIGURES)
    # The "****" row belongs to no temperature; the user is told.
    assert "warning: 1 row(s) with temperature '****'" in stderr
    # Zero, negative and non-finite values cannot stand on a log axis.
    assert "3 of 6 points left out (zero, negative" in plots.captions["jMG_vs_field.png"]


@pytest.mark.parametrize("compare", [True, False], ids=["comparison columns", "three columns"])
def test_large_sweeps(tmp_path, plots, compare):
    # 16 temperatures and 22 fields: more curves than a legend holds.
    temperatures = [300.0 + 180.0 * k for k in range(16)]
    fields = decade_fields(1e6, 4)[::2] + [2e10]  # the last gives five-column rows
    table = read_table(table_file(tmp_path, synthetic_table(4.5, temperatures, fields, compare)))
    assert set(table.columns) == ({8, 5} if compare else {3})
    paths, stderr = plots(table)
    # Too many curves for a legend: the map is drawn too.
    expected = ALL_FIGURES | {"jMG_map.png"}
    assert_png_files(paths, expected if compare else expected - {"ratios_vs_field.png"})
    assert "warning" not in stderr


def test_work_function_out_of_its_field(tmp_path, plots):
    data = header(123.4) + synthetic_table(4.5, [1500.0, 2000.0], [1e9, 2e9], True)[117:]
    table = read_table(table_file(tmp_path, data))
    assert table.Af is None
    paths, _ = plots(table)
    assert_png_files(paths, ALL_FIGURES)


@pytest.mark.parametrize("data, message", [
    (header(4.5), "no rows"),
    (header(4.5) + b"****    1.000E+09    2.000E+00\r\n", "no row with a known temperature"),
], ids=["empty sweep", "unknown temperatures only"])
def test_nothing_to_plot(tmp_path, plots, data, message):
    paths, stderr = plots(read_table(table_file(tmp_path, data)))
    assert paths == [] and list((tmp_path / "plots").iterdir()) == []
    assert message in stderr


@pytest.mark.parametrize("log_y, lengths, dropped", [(True, [1, 2, 1], 3), (False, [4, 2], 1)])
def test_curves_break_where_a_log_axis_cannot_show_a_point(log_y, lengths, dropped):
    curve = Curve(1500.0, np.arange(1.0, 8.0), np.array([1.0, 0.0, 2.0, 3.0, math.nan, -1.0, 4.0]))
    runs, lost = visible_runs(curve, False, log_y)
    assert [len(run) for run in runs] == lengths and lost == dropped


def test_grouping_by_temperature_leaves_out_unknown_ones():
    table = read_table(FIXTURE)
    curves = group_curves(table.Tw, table.Ew, table.jMG, np.ones(len(table), dtype=bool))
    assert [c.key for c in curves] == [-50, 100, 300, 1500, 2000]
    by_key = {c.key: c for c in curves}
    assert by_key[1500].x.tolist() == [1e9, 2e10]  # the "****" row is not there
    assert by_key[1500].y.tolist() == [2.5e5, 3e9]


@pytest.mark.parametrize("decades, curves, low_range, high_range, cut", [
    # Ratios from 1e-200 to 0.1: cut at 1e-6 unless the cut is switched off;
    # either way the axis reaches past 1, where the formula agrees.
    (6, [[1e-200, 1e-3, 0.1]], (1e-7, 1e-6), (1.0, 10.0), True),
    (0, [[1e-200, 1e-3, 0.1]], (1e-220, 1e-200), (1.0, 1e20), False),
    # A curve that lies wholly below the window still shows its top point.
    (6, [[1e-200, 1e-3, 0.1], [1e-30, 1e-9, 1e-10]], (1e-10, 1e-9), (1.0, 10.0), True),
], ids=["cut", "uncut", "whole curve below the cut"])
def test_ratio_axis_kept_near_one(decades, curves, low_range, high_range, cut):
    fig, ax = plt.subplots()
    ax.set_yscale("log")
    drawn = [Curve(float(k), np.array([1.0, 2.0, 3.0]), np.array(y)) for k, y in enumerate(curves)]
    for curve in drawn:
        ax.plot(curve.x, curve.y)
    assert limit_ratio_axis(ax, decades, drawn) == cut
    low, high = ax.get_ylim()
    plt.close(fig)
    assert low_range[0] < low < low_range[1] and high_range[0] < high < high_range[1]


def test_program_table_with_negative_ratios_marked(program, tmp_path, monkeypatch):
    # The tungsten example: jH/jMG is negative at 12 points below 1029 K.
    table = read_table(run_program(program, tmp_path / "run",
                                   (HERE.parents[1] / "examples" / "tungsten_thermo_field.dat").read_text()))
    assert np.count_nonzero(table.jH_over_jMG < 0) == 12
    titles, edge_marks, legends, keys = [], [], [], []

    def keep(fig, path, dpi):
        titles.extend(ax.get_title() for ax in fig.axes if ax.get_title())  # colour bars have none
        edge_marks.extend(len(c.get_offsets()) for ax in fig.axes for c in ax.collections
                          if c.get_gid() == figures.NEGATIVE_MARKS)
        legends.extend([t.get_text() for t in legend.get_texts()] for legend in fig.legends)
        keys.extend(t.get_text() for ax in fig.axes if ax.get_legend() for t in ax.get_legend().get_texts())
        return save(fig, path, dpi)

    save = figures.save
    monkeypatch.setattr(figures, "save", keep)
    # 21 fields, more curves than a legend holds: the map too.
    assert_png_files([path for path, _ in plot_table(table, tmp_path / "plots")], ALL_FIGURES | {"jMG_map.png"})
    # The marks have a key entry in their panel, the map's contours theirs
    # (jR/jMG stays below 0.9 up to 3000 K); titles carry names only.
    assert keys == ["jH/jMG < 0, on the lower edge (12)", "jRS/jMG = 0.9", "jFN/jMG = 0.9"]
    assert titles[:2] == ["Murphy–Good current density against field, Af = 4.5 eV",
                          "Murphy–Good current density against temperature, Af = 4.5 eV"]
    assert titles[2:7] == ["jH/jMG", "jR/jMG", "jRS/jMG", "jFN/jMG", "Murphy–Good current density, Af = 4.5 eV"]
    assert edge_marks == [12]
    # The legends list the curves from the top down: the hottest first.
    assert legends[0][0] == "3000 K" and legends[0][-1] == "300 K"


def test_many_curves_still_mark_every_point(tmp_path, monkeypatch):
    table = read_table(table_file(tmp_path, synthetic_table(
        4.5, [300.0 + 100.0 * k for k in range(28)], decade_fields(1e6, 4), False)))
    marked = []

    def count_marks(fig, path, dpi):
        marked.append(sum(len(c.get_offsets()) for c in fig.axes[0].collections if isinstance(c, PathCollection)))
        return path

    monkeypatch.setattr(figures, "save", count_marks)
    written = plot_table(table, tmp_path / "plots")
    # 28 temperatures by 41 fields: every point marked in both figures.
    assert marked[:2] == [28 * 41, 28 * 41]
    assert [path.name for path, _ in written][2:] == ["jMG_map.png"]


def test_figures_from_arrays_and_from_a_table_agree():
    import emission_tf as et
    Tw, Ew = np.linspace(300.0, 3000.0, 19)[:, None], np.geomspace(1e7, 1e10, 31)
    j = et.jMG(Tw, Ew, 4.5)
    ratios = {f"{name}_over_jMG": getattr(et, name)(Tw, Ew, 4.5) / j for name in ("jR", "jRS", "jFN")}
    fig = figures.jMG_map(Tw, Ew, j, Af=4.5, **ratios)
    ax = fig.axes[0]
    # jR/jMG stays below 0.9 on this grid: no contour, no key.
    assert [t.get_text() for t in ax.get_legend().get_texts()] == ["jRS/jMG = 0.9", "jFN/jMG = 0.9"]
    assert ax.get_xlabel() == "Field Ew (V/m)" and ax.get_ylabel() == "Wall temperature Tw (K)"
    assert fig.axes[1].get_ylabel() == "Current density jMG (A/m²)"  # the colour bar
    assert ax.get_title() == "Murphy–Good current density, Af = 4.5 eV"
    curves = figures.jMG_vs_field(Tw, Ew, j)
    assert len(curves.axes[0].get_lines()) == 0 and curves.axes[1].get_ylabel() == "Wall temperature Tw (K)"
    ratio_figure = figures.ratios_vs_field(Tw, Ew, j, jFN_over_jMG=ratios["jFN_over_jMG"])
    assert [a.get_ylabel() for a in ratio_figure.axes[:1]] == ["Fowler–Nordheim jFN ÷ Murphy–Good jMG"]
    with pytest.raises(TypeError, match="give either a ResultTable or the arrays"):
        figures.jMG_vs_field(read_table(FIXTURE), Ew, j)
    with pytest.raises(ValueError, match="no ratio to draw"):
        figures.ratios_vs_field(Tw, Ew, j)


def a_grid(temperatures=np.linspace(300.0, 3000.0, 10), fields=np.geomspace(1e8, 1e10, 13)):
    import emission_tf as et
    Tw, Ew = temperatures[:, None], fields
    return Tw, Ew, et.jMG(Tw, Ew, 4.5)


def colour_bar_extension(fig) -> str:
    return fig.axes[1]._colorbar.extend


def test_map_colours_show_twenty_decades_below_the_largest_current():
    # 300 K at 1e8 V/m gives 1e-58 A/m**2: the measurable currents would
    # otherwise share the top third of the colour bar.
    Tw, Ew, j = a_grid()
    fig = figures.jMG_map(Tw, Ew, j)
    assert fig.axes[0].collections[0].get_clim() == (j.max() / 1e20, j.max())
    assert colour_bar_extension(fig) == "min"  # the cells below are in its darkest colour
    # A grid within twenty decades keeps its own range, without an arrow.
    Tw, Ew, j = a_grid(np.linspace(1500.0, 3000.0, 5), np.geomspace(1e9, 1e10, 5))
    assert j.max() / j.min() < 1e20
    fig = figures.jMG_map(Tw, Ew, j)
    assert fig.axes[0].collections[0].get_clim() == (j.min(), j.max())
    assert colour_bar_extension(fig) == "neither"


@pytest.mark.parametrize("vmin, vmax, expected, extend", [
    (1e-3, 1e10, (1e-3, 1e10), "both"),
    (1e-3, None, (1e-3, "max"), "min"),
    (None, 1e10, (1e-10, 1e10), "both"),
], ids=["both", "vmin", "vmax"])
def test_map_colour_range_as_asked(vmin, vmax, expected, extend):
    Tw, Ew, j = a_grid()
    fig = figures.jMG_map(Tw, Ew, j, vmin=vmin, vmax=vmax)
    clim = fig.axes[0].collections[0].get_clim()
    assert clim == tuple(j.max() if limit == "max" else limit for limit in expected)
    assert colour_bar_extension(fig) == extend
    with pytest.raises(ValueError, match="must be positive and rising"):
        figures.jMG_map(Tw, Ew, j, vmin=1e5, vmax=1e3)


def lightness(colour) -> float:
    """CIE L* of an sRGB colour: what a grey print keeps of it."""
    linear = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in colour[:3]]
    y = 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]
    return 116.0 * y ** (1.0 / 3.0) - 16.0 if y > 0.008856 else 903.3 * y


def test_temperature_colours_stay_apart_at_both_ends_and_in_grey():
    temperatures = [300.0 + 300.0 * k for k in range(10)]
    colours = figures.CurveColours(temperatures, figures.TEMPERATURE_COLOURS, False)
    shades = [lightness(colours.of(t)) for t in temperatures]
    # Neither end vanishes into black curves or the white background...
    assert shades[0] > 12 and shades[-1] < 85
    # ...and a grey print orders them, each a visible step from the next.
    assert all(b - a > 4 for a, b in zip(shades, shades[1:]))


def test_contours_have_an_edge_for_any_background():
    Tw, Ew, j = a_grid()
    import emission_tf as et
    fig = figures.jMG_map(Tw, Ew, j, jFN_over_jMG=et.jFN(Tw, Ew, 4.5) / j, jRS_over_jMG=et.jRS(Tw, Ew, 4.5) / j)
    ax = fig.axes[0]
    edged = [artist for artist in ax.collections[1:] if artist.get_path_effects() == figures.CONTOUR_EDGE]
    assert len(edged) == 2
    legend = ax.get_legend()
    handles = legend.legend_handles if hasattr(legend, "legend_handles") else legend.legendHandles  # matplotlib < 3.7
    assert [handle.get_path_effects() for handle in handles] == [figures.CONTOUR_EDGE] * 2


def labelled_ticks(fig, axes_index: int, axis: str) -> list[str]:
    fig.canvas.draw()
    ax = fig.axes[axes_index]
    low, high = getattr(ax, f"get_{axis}lim")()
    ticks = getattr(ax, f"get_{axis}ticklabels")()
    return [t.get_text() for t in ticks if t.get_text() and low <= t.get_position()["xy".index(axis)]
            <= high]


def test_every_axis_carries_several_labelled_ticks():
    # Two decades of field: the powers of ten alone would be three labels.
    Tw, Ew, j = a_grid(np.array([1000.0, 2000.0, 3000.0]), np.geomspace(3e8, 6e9, 9))
    for fig in (figures.jMG_vs_field(Tw, Ew, j), figures.ratios_vs_field(Tw, Ew, j, jRS_over_jMG=j / j)):
        assert len(labelled_ticks(fig, 0, "x")) >= 4
    Tw, Ew, j = a_grid(np.linspace(300.0, 3000.0, 19), np.geomspace(1e8, 1e10, 21))
    fig = figures.jMG_vs_temperature(Tw, Ew, j)  # 21 fields: a colour bar over two decades
    assert len(labelled_ticks(fig, 1, "y")) >= 4


def test_work_function_written_alike_in_every_figure():
    from emission_tf import energy_figures
    Tw, Ew, j = a_grid()
    titles = [figures.jMG_map(Tw, Ew, j, Af=4.5).axes[0].get_title(),
              figures.jMG_vs_field(Tw, Ew, j, Af=4.5).axes[0].get_title(),
              figures.jMG_vs_field(read_table(FIXTURE)).axes[0].get_title(),
              energy_figures.mean_energy_figure(4.5, fields=(1e9,)).axes[0].get_title(),
              energy_figures.energy_distribution_figure(5e9, 4.5, temperatures=(1000.0,)).axes[0].get_title()]
    assert read_table(FIXTURE).Af_text == " 4.5000"
    assert all(title.endswith("Af = 4.5 eV") for title in titles), titles


def test_ratio_axes_say_what_they_divide():
    Tw, Ew, j = a_grid()
    fig = figures.ratios_vs_field(Tw, Ew, j, jH_over_jMG=j, jR_over_jMG=j, jRS_over_jMG=j, jFN_over_jMG=j)
    assert [ax.get_ylabel() for ax in fig.axes[:4]] == [
        "interpolation jH ÷ Murphy–Good jMG", "Richardson jR ÷ Murphy–Good jMG",
        "Richardson–Schottky jRS ÷ Murphy–Good jMG", "Fowler–Nordheim jFN ÷ Murphy–Good jMG"]
