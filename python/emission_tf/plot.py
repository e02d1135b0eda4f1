"""Plots a result table "emission_TF.dat" as figures (PNG, PDF or SVG).

    python3 -m emission_tf.plot emission_TF.dat --out plots/ [--format pdf] [--dpi 200] [--ylim 1e-6 1e14]
        [--clim 1e-2 1e12]

(emission-tf-plot where pip installed the package)

writes jMG_vs_field, jMG_vs_temperature, ratios_vs_field (for a table with
comparison columns) and jMG_map (for a grid with many curves), see
emission_tf.figures, and prints one line per figure: its path, a tab and its
caption (what the figure shows beyond its axes). Exit status 0; 2 for a bad
argument, a table that cannot be read or is not a result table, or an
output folder that cannot be written, each with a one-line message on
stderr; 1 when NumPy or matplotlib is missing (the message names the Debian
package to install).

    python3 -m emission_tf.plot --energy [--Af 4.5] --out plots/ [--format svg]

computes and writes the energy-balance figures instead (no table needed):
mean_energy_vs_temperature (the mean emitted energy against the wall
temperature at several fields, heating below zero, cooling above, with the
inversion temperatures) and energy_distribution (see
emission_tf.energy_figures), one line each as above.

    python3 -m emission_tf.plot --curved [--Af 4.5] --out plots/

writes curved_vs_planar (j through the curved barrier of tips of 2 to 100 nm
over j through the planar one, against the field, see
emission_tf.curved_figures), one line as above.
"""

from __future__ import annotations

import argparse
import importlib
import math
import sys
from pathlib import Path
from typing import NoReturn

from ._plot_defaults import (DEFAULT_DPI, DEFAULT_MAP_DECADES, DEFAULT_RATIO_DECADES, FORMATS, MAX_DPI,
                             command_name, message_prefix)

# What the figures need: module -> Debian package.
NEEDED = (("numpy", "python3-numpy"), ("matplotlib", "python3-matplotlib"))


def missing_packages() -> list[str]:
    """The Debian packages of the modules that cannot be imported."""
    missing = []
    for module, package in NEEDED:
        try:
            importlib.import_module(module)
        except ImportError:
            missing.append(package)
    return missing


def error(message: str) -> None:
    print(f"{message_prefix()}: error: {message}", file=sys.stderr)


class _Parser(argparse.ArgumentParser):
    """argparse, with its complaints on one line."""

    def error(self, message: str) -> NoReturn:
        error(f"{message} (see --help)")
        sys.exit(2)


def _positive(text: str) -> float:
    value = float(text)
    if not (math.isfinite(value) and value > 0):
        raise ValueError(text)
    return value


def _dpi(text: str) -> float:
    value = _positive(text)
    if value > MAX_DPI:
        raise ValueError(text)
    return value


# Names argparse shows for a value it could not convert.
_positive.__name__ = "positive number"
_dpi.__name__ = f"resolution (a number above 0, up to {MAX_DPI:g})"


def parser() -> argparse.ArgumentParser:
    parser = _Parser(prog=command_name(),
                     description="Plot a result table emission_TF.dat as figures.")
    parser.add_argument("table", nargs="?", default="emission_TF.dat",
                        help="result table to read (default: emission_TF.dat)")
    parser.add_argument("--out", default=".",
                        help="folder for the figures, created if missing (default: the current folder)")
    parser.add_argument("--format", choices=FORMATS, default="png", help="file format (default: png)")
    parser.add_argument("--dpi", type=_dpi, default=DEFAULT_DPI, help="resolution of PNG pictures (default: 120)")
    parser.add_argument("--ylim", type=_positive, nargs=2, metavar=("LOW", "HIGH"),
                        help="range of the current-density axes (A/m**2), e.g. 1e-6 1e14")
    parser.add_argument("--clim", type=_positive, nargs=2, metavar=("LOW", "HIGH"),
                        help="range of the map's colours (A/m**2), e.g. 1e-2 1e12 (default: "
                             f"{DEFAULT_MAP_DECADES:g} decades below the largest current)")
    parser.add_argument("--ratio-decades", type=float, default=DEFAULT_RATIO_DECADES,
                        help="show the ratios within this many decades of 1 "
                             f"(default {DEFAULT_RATIO_DECADES:g}; 0 shows all)")
    parser.add_argument("--energy", action="store_true",
                        help="draw the energy-balance figures (mean energy, energy distribution) "
                             "instead of a table's")
    parser.add_argument("--curved", action="store_true",
                        help="draw the curved emitters' figure (curved over planar current) instead of a table's")
    parser.add_argument("--Af", type=_positive, default=4.5,
                        help="work function (eV) of the energy-balance and curved figures (default 4.5)")
    return parser


def output_folder(out: str) -> Path | None:
    """The output folder, created if missing; None (and a message) when it
    cannot be."""
    path = Path(out)
    if path.exists() and not path.is_dir():
        error(f"--out {out}: is a file, not a folder")
        return None
    try:
        path.mkdir(parents=True, exist_ok=True)
    except OSError as failure:
        error(f"--out {out}: cannot create the folder: {failure.strerror}")
        return None
    return path


def main(argv: list[str] | None = None) -> int:
    args = parser().parse_args(argv)
    if args.ylim is not None and not args.ylim[0] < args.ylim[1]:
        error(f"--ylim {args.ylim[0]:g} {args.ylim[1]:g}: LOW must be below HIGH (see --help)")
        return 2
    if args.clim is not None and not args.clim[0] < args.clim[1]:
        error(f"--clim {args.clim[0]:g} {args.clim[1]:g}: LOW must be below HIGH (see --help)")
        return 2
    if not (math.isfinite(args.ratio_decades) and args.ratio_decades >= 0):
        error(f"--ratio-decades {args.ratio_decades:g}: must be 0 or more (see --help)")
        return 2
    missing = missing_packages()
    if missing:
        error(f"the figures need {' and '.join(missing)}; install with: "
              f"apt-get install {' '.join(missing)}")
        return 1
    if args.energy:
        return plot_energy(args)
    if args.curved:
        return plot_curved(args)
    from .figures import plot_table
    from .table import TableFormatError, read_table
    try:
        table = read_table(args.table)
    except OSError as failure:
        error(f"cannot read {args.table}: {failure.strerror}")
        return 2
    except TableFormatError as failure:
        error(f"{args.table}: not an emission_TF result table ({failure})")
        return 2
    out = output_folder(args.out)
    if out is None:
        return 2
    try:
        written = plot_table(table, out, args.ratio_decades, format=args.format, dpi=args.dpi,
                             ylim=None if args.ylim is None else tuple(args.ylim),
                             clim=None if args.clim is None else tuple(args.clim))
    except OSError as failure:
        error(f"cannot write into {args.out}: {failure.strerror or failure}")
        return 2
    for path, caption in written:
        print(f"{path}\t{caption}")
    return 0


def plot_energy(args: argparse.Namespace) -> int:
    """Writes the energy-balance figures into --out and prints one line per
    figure: its path, a tab and its caption."""
    from .energy_figures import energy_distribution_figure, mean_energy_figure
    from .figures import save
    out = output_folder(args.out)
    if out is None:
        return 2
    figures = (
        ("mean_energy_vs_temperature", mean_energy_figure(args.Af),
         "mean emitted energy above the Fermi level: below 0 the emission heats the wall, above 0 it cools it; "
         "dots mark the inversion temperatures"),
        ("energy_distribution", energy_distribution_figure(Af=args.Af),
         "total-energy distribution of the emitted electrons at a few temperatures"),
    )
    for name, figure, caption in figures:
        path = out / f"{name}.{args.format}"
        try:
            save(figure, path, args.dpi)  # in the format of the path's suffix
        except OSError as failure:
            error(f"cannot write into {args.out}: {failure.strerror or failure}")
            return 2
        print(f"{path}\t{caption}")
    return 0


def plot_curved(args: argparse.Namespace) -> int:
    """Writes the curved emitters' figure into --out and prints its path, a
    tab and its caption."""
    from .curved_figures import curved_ratio_figure
    from .figures import save
    out = output_folder(args.out)
    if out is None:
        return 2
    path = out / f"curved_vs_planar.{args.format}"
    try:
        save(curved_ratio_figure(args.Af), path, args.dpi)
    except OSError as failure:
        error(f"cannot write into {args.out}: {failure.strerror or failure}")
        return 2
    print(f"{path}\tcurrent through the barrier of curved tips (gamma = 10) over the planar exact model's")
    return 0


if __name__ == "__main__":
    sys.exit(main())
