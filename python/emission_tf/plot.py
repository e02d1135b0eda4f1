"""Plots a result table "emission_TF.dat" as PNG figures.

    python3 -m emission_tf.plot emission_TF.dat --out plots/

writes jMG_vs_field.png, jMG_vs_temperature.png and, for a table with
comparison columns, ratios_vs_field.png (see emission_tf.figures), and
prints their paths, one per line.

    python3 -m emission_tf.plot --energy [--Af 4.5] --out plots/

computes and writes the energy-balance figures instead (no table needed):
mean_energy_vs_temperature.png (the mean emitted energy against the wall
temperature at several fields, heating below zero, cooling above, with the
inversion temperatures) and energy_distribution.png (see
emission_tf.energy_figures). Exit status 0; 2 when the file cannot be
read or is not a result table; 1 when NumPy or matplotlib is missing (the
message names the Debian package to install).
"""

from __future__ import annotations

import argparse
import importlib
import sys

PROGRAM = "emission_tf.plot"
DEFAULT_RATIO_DECADES = 6.0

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
    print(f"{PROGRAM}: error: {message}", file=sys.stderr)


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(
        prog=f"python3 -m {PROGRAM}", description="Plot a result table emission_TF.dat as PNG figures.")
    parser.add_argument("table", nargs="?", default="emission_TF.dat",
                        help="result table to read (default: emission_TF.dat)")
    parser.add_argument("--out", default=".",
                        help="directory for the PNG files (default: current directory)")
    parser.add_argument("--ratio-decades", type=float, default=DEFAULT_RATIO_DECADES,
                        help="show the ratios within this many decades of 1 "
                             f"(default {DEFAULT_RATIO_DECADES:g}; 0 shows all)")
    parser.add_argument("--energy", action="store_true",
                        help="draw the energy-balance figures (mean energy, energy distribution) "
                             "instead of a table's")
    parser.add_argument("--Af", type=float, default=4.5,
                        help="work function (eV) of the energy-balance figures (default 4.5)")
    args = parser.parse_args(argv)
    missing = missing_packages()
    if missing:
        error(f"the figures need {' and '.join(missing)}; install with: "
              f"apt-get install {' '.join(missing)}")
        return 1
    if args.energy:
        return plot_energy(args.out, args.Af)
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
    for path in plot_table(table, args.out, args.ratio_decades):
        print(path)
    return 0


def plot_energy(out_dir: str, Af: float) -> int:
    """Writes the energy-balance figures into out_dir; prints their paths."""
    from pathlib import Path

    from .energy_figures import energy_distribution_figure, mean_energy_figure
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    for name, figure in (("mean_energy_vs_temperature.png", mean_energy_figure(Af)),
                         ("energy_distribution.png", energy_distribution_figure(Af=Af))):
        path = out / name
        figure.savefig(path, dpi=120, bbox_inches="tight")
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
