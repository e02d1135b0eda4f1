"""Figures drawn from result tables, and the command line around them."""

from __future__ import annotations

import contextlib
import io
import math
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "tools"))
sys.path.insert(0, str(HERE))

import matplotlib.pyplot as plt  # noqa: E402

from emission_table import read_table  # noqa: E402
from plot_emission import (  # noqa: E402
    Curve, group_curves, limit_ratio_axis, main, plot_table, visible_runs)
from synthetic_table import decade_fields, header, synthetic_table  # noqa: E402

FIXTURE = HERE / "fixtures" / "mixed_table.dat"
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
ALL_FIGURES = {"jMG_vs_field.png", "jMG_vs_temperature.png", "ratios_vs_field.png"}


class PlotTestCase(unittest.TestCase):
    def setUp(self):
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        self.dir = Path(directory.name)

    def table_file(self, data: bytes) -> Path:
        path = self.dir / "emission_TF.dat"
        path.write_bytes(data)
        return path

    def plot(self, table, **options) -> tuple[list[Path], str]:
        """Plots into a fresh directory; returns the paths and stderr."""
        stderr = io.StringIO()
        with contextlib.redirect_stderr(stderr):
            paths = plot_table(table, self.dir / "plots", **options)
        return paths, stderr.getvalue()

    def assertPngFiles(self, paths: list[Path], names: set[str]):
        self.assertEqual({p.name for p in paths}, names)
        self.assertEqual({p.name for p in (self.dir / "plots").iterdir()}, names)
        for path in paths:
            data = path.read_bytes()
            self.assertTrue(data.startswith(PNG_SIGNATURE), path.name)
            self.assertGreater(len(data), 10_000, path.name)


class Figures(PlotTestCase):
    def test_mixed_fixture_gives_every_figure(self):
        paths, stderr = self.plot(read_table(FIXTURE))
        self.assertPngFiles(paths, ALL_FIGURES)
        # The "****" row belongs to no temperature; the user is told.
        self.assertIn("warning: 1 row(s) with temperature '****'", stderr)
        # Zero, negative and non-finite values cannot stand on a log axis.
        self.assertIn("jMG_vs_field.png: 3 of 6 points not shown", stderr)

    def test_large_sweeps_with_and_without_comparison(self):
        # 16 temperatures and 22 fields: more curves than a legend holds.
        temperatures = [300.0 + 180.0 * k for k in range(16)]
        fields = decade_fields(1e6, 4)[::2] + [2e10]  # the last gives five-column rows
        for compare, names in [(True, ALL_FIGURES),
                               (False, ALL_FIGURES - {"ratios_vs_field.png"})]:
            with self.subTest(compare=compare):
                table = read_table(self.table_file(
                    synthetic_table(4.5, temperatures, fields, compare)))
                self.assertEqual({r.columns for r in table.rows},
                                 {8, 5} if compare else {3})
                paths, stderr = self.plot(table)
                self.assertPngFiles(paths, names)
                self.assertNotIn("warning", stderr)
                for path in paths:
                    path.unlink()

    def test_work_function_out_of_its_field(self):
        data = header(123.4) + synthetic_table(4.5, [1500.0, 2000.0], [1e9, 2e9], True)[117:]
        table = read_table(self.table_file(data))
        self.assertIsNone(table.Af)
        paths, _ = self.plot(table)
        self.assertPngFiles(paths, ALL_FIGURES)

    def test_nothing_to_plot(self):
        unknown_only = header(4.5) + b"****    1.000E+09    2.000E+00\r\n"
        for name, data, message in [
                ("empty sweep", header(4.5), "no rows"),
                ("unknown temperatures only", unknown_only, "no row with a known temperature")]:
            with self.subTest(name):
                paths, stderr = self.plot(read_table(self.table_file(data)))
                self.assertEqual(paths, [])
                self.assertEqual(list((self.dir / "plots").iterdir()), [])
                self.assertIn(message, stderr)


class CurveBuilding(unittest.TestCase):
    def test_curves_break_where_a_log_axis_cannot_show_a_point(self):
        curve = Curve(1500)
        curve.x = [1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0]
        curve.y = [1.0, 0.0, 2.0, 3.0, math.nan, -1.0, 4.0]
        for log_y, lengths, dropped in [(True, [1, 2, 1], 3), (False, [4, 2], 1)]:
            with self.subTest(log_y=log_y):
                runs, lost = visible_runs(curve, False, log_y)
                self.assertEqual([len(run) for run in runs], lengths)
                self.assertEqual(lost, dropped)

    def test_grouping_by_temperature_leaves_out_unknown_ones(self):
        table = read_table(FIXTURE)
        curves = group_curves(table.rows, lambda r: r.Tw, lambda r: r.Ew, lambda r: r.jMG)
        self.assertEqual([c.key for c in curves], [-50, 100, 300, 1500, 2000])
        by_key = {c.key: c for c in curves}
        self.assertEqual(by_key[1500].x, [1e9, 2e10])  # the "****" row is not there
        self.assertEqual(by_key[1500].y, [2.5e5, 3e9])

    def test_ratio_axis_kept_near_one(self):
        # Ratios from 1e-200 to 0.1: cut at 1e-6 unless the cut is switched off;
        # either way the axis reaches past 1, where the formula agrees.
        for decades, low_range, high_range, cut in [
                (6, (1e-7, 1e-6), (1.0, 10.0), True),
                (0, (1e-220, 1e-200), (1.0, 1e20), False)]:
            with self.subTest(decades=decades):
                fig, ax = plt.subplots()
                ax.set_yscale("log")
                ax.plot([1.0, 2.0, 3.0], [1e-200, 1e-3, 0.1])
                self.assertEqual(limit_ratio_axis(ax, decades), cut)
                low, high = ax.get_ylim()
                plt.close(fig)
                self.assertTrue(low_range[0] < low < low_range[1], low)
                self.assertTrue(high_range[0] < high < high_range[1], high)

class CommandLine(PlotTestCase):
    def run_main(self, *args: str) -> tuple[int, str, str]:
        stdout, stderr = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(stdout), contextlib.redirect_stderr(stderr):
            status = main(list(args))
        return status, stdout.getvalue(), stderr.getvalue()

    def test_writes_figures_and_lists_them(self):
        out = self.dir / "new" / "plots"
        status, stdout, _ = self.run_main(str(FIXTURE), "--out", str(out))
        self.assertEqual(status, 0)
        self.assertEqual(sorted(Path(line).name for line in stdout.splitlines()),
                         sorted(ALL_FIGURES))
        self.assertEqual({p.name for p in out.iterdir()}, ALL_FIGURES)

    def test_unreadable_tables_fail_with_a_message(self):
        bad_row = self.dir / "bad.dat"
        bad_row.write_bytes(header(4.5) + b" 300    1.000E+09\r\n")
        for path, message in [(self.dir / "missing.dat", "error: cannot read"),
                              (bad_row, r"error: .*bad\.dat, record 2: row is 17 characters")]:
            with self.subTest(path=path.name):
                status, stdout, stderr = self.run_main(str(path), "--out", str(self.dir))
                self.assertEqual(status, 2)
                self.assertEqual(stdout, "")
                self.assertRegex(stderr, message)


if __name__ == "__main__":
    unittest.main()
