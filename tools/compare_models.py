"""The exact Murphy-Good model against the approximate one (emission_TF's
closed approximation of v(y)) on a grid: 50-3000 K in 10 K steps, 1e7-1e10
V/m at twenty fields per decade, work functions 2.5, 3.5, 4.5 and 5.5 eV.
Prints, per work function and overall, the largest relative difference
jMG(exact)/jMG(approximate) - 1 where jMG >= 1 A/m**2 and where jMG >=
1e-290 A/m**2, with the point where it occurs.

    PYTHONPATH=build/python nice -n 10 /usr/bin/python3 tools/compare_models.py
"""

from __future__ import annotations

import numpy as np

import emission_tf as et

TEMPERATURES = np.arange(50.0, 3000.0 + 1, 10.0)
FIELDS = 10.0 ** np.arange(7.0, 10.0 + 1e-9, 0.05)
WORK_FUNCTIONS = (2.5, 3.5, 4.5, 5.5)


def worst(ratio: np.ndarray, mask: np.ndarray, Tw: np.ndarray, Ew: np.ndarray) -> str:
    """The extreme of ratio - 1 under mask, with its point."""
    deviation = np.where(mask, np.abs(ratio - 1.0), -1.0)
    k = np.unravel_index(np.argmax(deviation), deviation.shape)
    return f"{ratio[k] - 1:+.3e} at {Tw[k]:.0f} K, {Ew[k]:.3e} V/m ({mask.sum()} points)"


def main() -> None:
    Tw, Ew = np.meshgrid(TEMPERATURES, FIELDS, indexing="ij")
    for Af in WORK_FUNCTIONS:
        approximate = et.jMG(Tw, Ew, Af, errors="nan")
        exact = et.jMG(Tw, Ew, Af, model="exact", errors="nan")
        with np.errstate(invalid="ignore", divide="ignore"):  # 0/0 where both underflow
            ratio = exact / approximate
        finite = np.isfinite(ratio)
        print(f"{Af} eV, jMG >= 1 A/m**2:      {worst(ratio, finite & (approximate >= 1.0), Tw, Ew)}")
        print(f"{Af} eV, jMG >= 1e-290 A/m**2: {worst(ratio, finite & (approximate >= 1e-290), Tw, Ew)}")
        print(f"{Af} eV, exact below approximate at {np.sum(finite & (ratio < 1))} of {finite.sum()} points")


if __name__ == "__main__":
    main()
