"""Plots a result table "emission_TF.dat" as PNG figures.

    python3 -m emission_tf.plot emission_TF.dat --out plots/

writes jMG_vs_field.png, jMG_vs_temperature.png and, for a table with
comparison columns, ratios_vs_field.png (see emission_tf.figures), and
prints their paths, one per line. Exit status 0; 2 when the file cannot be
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
    args = parser.parse_args(argv)
    missing = missing_packages()
    if missing:
        error(f"the figures need {' and '.join(missing)}; install with: "
              f"apt-get install {' '.join(missing)}")
        return 1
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


if __name__ == "__main__":
    sys.exit(main())
