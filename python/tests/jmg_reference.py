#!/usr/bin/python3
"""An independent value of jMG of the program's model (the closed
approximation of v(y)) at one point, to 30 digits with mpmath.

    /usr/bin/python3 python/tests/jmg_reference.py [Tw Ew Af]

The current is Richardson's A Tw**2 times the integral over the levels u
(in kT, from the Fermi level) of the transmission 1/(1 + exp(G)) times the
supply ln(1 + exp(-u)), with G = TunnelFac v(y)/y**1.5 below the level z
of y = sqrt(2) and no barrier above it: the construction of the C++ tests'
long-double reference (physics/tests/long_double_reference.h), here by
tanh-sinh quadrature in 30-digit arithmetic, with neither the closed-form
term, the supply's series nor the Romberg extrapolation of the library.
Prints jMG (A/m**2) with 20 significant digits and the two quadratures'
difference at 30 and 40 digits, a measure of the reference's own error.
test_rtol_and_error.py pins its value at 2000 K, 1e9 V/m, 4.5 eV.
"""

from __future__ import annotations

import sys

import mpmath as mp

RICHARDSON = "1201744.27"      # A/(m**2 K**2)
KELVIN_PER_EV = "11600.2896451846"
SCHOTTKY = "3.794687303e-5"    # eV per sqrt(V/m)
TUNNELLING = "1596.765526"


def barrier_function(y):
    """The program's closed approximation of Murphy and Good's v(y)."""
    y2 = y * y
    if y <= 1:
        return ((1 - y2) / (1 - mp.mpf("0.03270942187006153") * y2)
                + 3 * y2 * mp.log(y2) / (16 * (1 - mp.mpf("0.06611858813773223") * y2)))
    d = y - 1
    return (-mp.mpf("1.666081101809387") * d * (1 + mp.mpf("0.51470654") * d)
            / (1 + mp.mpf("0.2023289") * d - mp.mpf("0.01341007") * d * d))


def supply(u):
    return mp.log1p(mp.exp(-u)) if u > 0 else -u + mp.log1p(mp.exp(u))


def jmg(Tw: str, Ew: str, Af: str):
    Tw, Ew, Af = mp.mpf(Tw), mp.mpf(Ew), mp.mpf(Af)
    tunnel = mp.mpf(TUNNELLING) / mp.sqrt(mp.sqrt(Ew))
    af_kt = Af * mp.mpf(KELVIN_PER_EV) / Tw
    dela_kt = mp.mpf(SCHOTTKY) * mp.sqrt(Ew) * mp.mpf(KELVIN_PER_EV) / Tw
    z = af_kt - dela_kt / mp.sqrt(2)

    def below(y):  # in y: u = af_kt - dela_kt / y, du = dela_kt / y**2 dy
        if y <= 0:
            return mp.mpf(0)
        transmission = 1 / (1 + mp.exp(tunnel * barrier_function(y) / y**mp.mpf(1.5)))
        return transmission * supply(af_kt - dela_kt / y) * dela_kt / (y * y)
    # Split at the barrier top (v's kink) and at the Fermi level.
    breaks = sorted({mp.mpf(0), mp.mpf(1), mp.sqrt(2), dela_kt / af_kt})
    total = mp.quad(below, breaks) + mp.quad(supply, [z, z + 40, mp.inf])
    return mp.mpf(RICHARDSON) * Tw * Tw * total


def main() -> None:
    point = sys.argv[1:4] if len(sys.argv) == 4 else ["2000", "1e9", "4.5"]
    mp.mp.dps = 30
    value = jmg(*point)
    mp.mp.dps = 40
    finer = jmg(*point)
    print(mp.nstr(value, 20), mp.nstr(abs(finer - value) / value, 3))


if __name__ == "__main__":
    main()
