#!/usr/bin/python3
"""Fit the work function of a hot cathode to its current-field curve.

A measured-looking curve is made first: the Murphy-Good current density of a
tungsten-like wall (4.5 eV) at 1800 K over 25 fields from 3e8 to 6e9 V/m,
scattered by 5 % log-normal noise, as a probe's readings would be. Then the
work function is fitted to it by least squares on the logarithm of the
current density (the noise is relative, and the curve spans ten decades):
with scipy.optimize.least_squares where SciPy is installed, else by
Gauss-Newton steps in plain NumPy. Both take the Jacobian from the analytic
derivative dj/dAf that emission_tf.derivatives returns with j, not from
finite differences. The figure shows data, fit and residuals.

    PYTHONPATH=build/python python3 examples/fit_work_function.py --out fit.png

Replace measured_curve() by the reading of your own data (Tw in K, Ew in V/m,
j in A/m**2) to fit a real measurement.
"""

from __future__ import annotations

import argparse

import numpy as np

import emission_tf as et

TRUE_WORK_FUNCTION_eV = 4.5
WALL_TEMPERATURE_K = 1800.0
NOISE = 0.05  # relative scatter of the readings
FIELDS_V_PER_M = np.geomspace(3e8, 6e9, 25)


def measured_curve(seed: int) -> tuple[np.ndarray, np.ndarray]:
    """Fields (V/m) and 'measured' current densities (A/m**2)."""
    rng = np.random.default_rng(seed)
    j = et.jMG(WALL_TEMPERATURE_K, FIELDS_V_PER_M, TRUE_WORK_FUNCTION_eV)
    return FIELDS_V_PER_M, j * rng.lognormal(0.0, NOISE, size=j.shape)


def residuals(af: float, Ew: np.ndarray, j: np.ndarray) -> np.ndarray:
    """Logarithmic misfit of the model with work function af (eV)."""
    return np.log(et.jMG(WALL_TEMPERATURE_K, Ew, af)) - np.log(j)


def residuals_and_jacobian(af: float, Ew: np.ndarray, j: np.ndarray) -> tuple[np.ndarray, np.ndarray]:
    """The misfit and its derivative in af, d ln(j_model)/dAf =
    (dj/dAf) / j_model, from one call of emission_tf.derivatives."""
    d = et.derivatives(WALL_TEMPERATURE_K, Ew, af)
    return np.log(d.j) - np.log(j), (d.dj_dAf / d.j)[:, None]


def fit_with_scipy(Ew, j, start: float) -> tuple[float, float]:
    from scipy.optimize import least_squares
    result = least_squares(lambda p: residuals(p[0], Ew, j), [start],
                           jac=lambda p: residuals_and_jacobian(p[0], Ew, j)[1], bounds=([0.5], [10.0]),
                           x_scale=[0.1])
    return result.x[0], standard_error(result.fun, result.jac)


def fit_with_numpy(Ew, j, start: float, steps: int = 30) -> tuple[float, float]:
    """Gauss-Newton on the one parameter with the analytic derivative."""
    af = start
    for _ in range(steps):
        r, jacobian = residuals_and_jacobian(af, Ew, j)
        step = np.linalg.lstsq(jacobian, -r, rcond=None)[0][0]
        af += step
        if abs(step) < 1e-10:
            break
    return af, standard_error(residuals(af, Ew, j), jacobian)


def standard_error(r: np.ndarray, jacobian: np.ndarray) -> float:
    """One-sigma uncertainty of the parameter from the scatter of the fit."""
    variance = r @ r / (len(r) - 1)
    return float(np.sqrt(variance * np.linalg.inv(jacobian.T @ jacobian)[0, 0]))


def plot(Ew, j, af: float, error: float, path: str) -> None:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.ticker import LogFormatterSciNotation, LogLocator
    fine = np.geomspace(Ew.min(), Ew.max(), 200)
    fig, (top, bottom) = plt.subplots(2, 1, sharex=True, figsize=(7, 6), height_ratios=[3, 1],
                                      layout="constrained")
    top.loglog(Ew, j, "o", markersize=4, label=f"measured at {WALL_TEMPERATURE_K:g} K")
    top.loglog(fine, et.jMG(WALL_TEMPERATURE_K, fine, af), "-",
               label=f"Murphy–Good fit: Af = {af:.3f} ± {error:.3f} eV")
    top.set_ylabel("Current density j (A/m²)")
    top.set_title("Work function from the current–field curve")
    top.legend()
    top.grid(True, which="both", alpha=0.3)
    bottom.semilogx(Ew, 100 * np.expm1(-residuals(af, Ew, j)), "o", markersize=4)
    bottom.axhline(0.0, color="black", linewidth=0.8)
    # Ticks at 1, 2 and 5 times each power of ten: the curve spans little
    # more than a decade, which would leave a single labelled tick.
    bottom.xaxis.set_major_locator(LogLocator(subs=(1.0, 2.0, 5.0)))
    bottom.xaxis.set_major_formatter(LogFormatterSciNotation(labelOnlyBase=False, minor_thresholds=(np.inf, np.inf)))
    bottom.set_xlabel("Field Ew (V/m)")
    bottom.set_ylabel("data/fit − 1 (%)")
    bottom.grid(True, which="both", alpha=0.3)
    fig.savefig(path, dpi=120)
    plt.close(fig)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default="fit_work_function.png", help="the figure (PNG)")
    parser.add_argument("--seed", type=int, default=1, help="seed of the noise")
    parser.add_argument("--numpy-only", action="store_true", help="fit without SciPy even where it is installed")
    args = parser.parse_args()

    Ew, j = measured_curve(args.seed)
    start = 4.0  # eV, a first guess
    try:
        if args.numpy_only:
            raise ImportError
        af, error = fit_with_scipy(Ew, j, start)
        method = "scipy.optimize.least_squares"
    except ImportError:
        af, error = fit_with_numpy(Ew, j, start)
        method = "Gauss-Newton in NumPy"
    print(f"Af = {af:.4f} ± {error:.4f} eV ({method}; made with {TRUE_WORK_FUNCTION_eV} eV)")
    plot(Ew, j, af, error, args.out)
    print(f"figure: {args.out}")


if __name__ == "__main__":
    main()
