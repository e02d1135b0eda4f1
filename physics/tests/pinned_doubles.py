#!/usr/bin/env python3
"""The exact doubles of the emission formulas at a few points, for
pinned_doubles_test.cpp.

An independent evaluation: every formula is written here afresh from its
definition, in the order and grouping the program must use, in Python floats
(IEEE doubles; each operation rounded on its own, so no fused multiply-add).
exp, log, sqrt and pow are the C library's, as in the program. Python raises
where C returns an infinity or a NaN; the helpers below return C's value.

    python3 pinned_doubles.py            prints the table of the test
    python3 pinned_doubles.py --check F  checks that F holds that table
"""

import math
import sys

INF = float("inf")
NAN = float("nan")


def exp(x):
    try:
        return math.exp(x)
    except OverflowError:
        return INF


def log(x):
    if x == 0:
        return -INF
    if x < 0 or x != x:
        return NAN
    return math.log(x)


SQRT2 = 1.4142135623730951
SMALLEST_NORMAL = 2.2250738585072014e-308


# --- the integrand -----------------------------------------------------------

def vMG(y):
    y2 = y * y
    if y <= 1:
        return (1 - y2) / (-0.03270942187006153 * y2 + 1) + ((3 * y2) * log(y2)) / (
            (-0.06611858813773223 * y2 + 1) * 16)
    d = y - 1
    return ((-1.666081101809387 * d) * (0.51470654 * d + 1)) / ((-0.01341007 * d + 0.2023289) * d + 1)


def func(x, TunnelFac, Af_kT, DelA_kT):
    y = x
    if y < 0 or y > SQRT2:
        return NAN
    if abs(y) < SMALLEST_NORMAL:
        return 0.0
    a = Af_kT - DelA_kT / y
    L = log(exp(a) + 1) - a
    overflowed = L == INF and math.isfinite(a)
    if L <= 0.01 or overflowed:
        e = exp(DelA_kT / y - Af_kT)
        e2 = e * e
        e3 = e2 * e
        e4 = e2 * e2
        e8 = e4 * e4
        p = e3 / 3 + (e4 * e) * 0.2
        p = p - (e4 * e2) / 6
        p = p + (e4 * e3) / 7
        p = p - 0.125 * e8
        p = p + (e8 * e) / 9
        q = (-0.25 - (0.1 * e4) * e2) * e4
        p = (p + e) - (0.5 * e) * e
        L = q + p
    y2 = y * y
    v = vMG(y)
    w = exp(((-TunnelFac) / math.sqrt(y2 * y)) * v)
    return (L * (w / (w + 1))) / y2


# --- the Romberg integration, with confirmed convergence ----------------------

def trapstage(f, a, b, s, n):
    if n == 1:
        return 0.5 * (b - a) * (f(a) + f(b))
    m = float(2 ** (n - 2))
    step = (b - a) / m
    x = a + 0.5 * step
    total = 0.0
    for _ in range(2 ** (n - 2)):
        total = total + f(x)
        x = x + step
    return ((total * (b - a)) / m + s) * 0.5


def polint(xa, ya):
    k = 0
    dist = abs(0.0 - xa[0])
    for i in range(1, 5):
        if abs(0.0 - xa[i]) < dist:
            k, dist = i, abs(0.0 - xa[i])
    c = list(ya)
    d = list(ya)
    y = ya[k]
    k = k - 1
    dy = 0.0
    for m in range(1, 5):
        for i in range(0, 5 - m):
            g = c[i + 1] - d[i]
            den = xa[i] - xa[i + m]
            r = g / den
            d[i] = xa[i + m] * r
            c[i] = xa[i] * r
        if 2 * (k + 1) < 5 - m:
            dy = c[k + 1]
        else:
            dy = d[k]
            k = k - 1
        y = y + dy
    return y, dy


def qromb(f, a, b):
    h = [1.0]
    s = []
    previous = None  # the extrapolation of the stage before, when it passed
    for j in range(1, 21):
        s.append(trapstage(f, a, b, s[-1] if s else 0.0, j))
        if j >= 5:
            y, dy = polint(h[j - 5:j], s[j - 5:j])
            if previous is not None and abs(y - previous) <= 1e-5 * abs(previous):
                return previous
            quotient = abs(dy / y) if y != 0 else (NAN if dy == 0 else INF)
            passed = quotient <= 1e-6 or (y == 0 and dy == 0)
            if passed and j == 20:
                return y
            previous = y if passed else None
        h.append(0.25 * h[j - 1])
    raise RuntimeError("no convergence")


# --- the current densities ---------------------------------------------------

def closed_form_term(z):
    t = abs(z)
    e1 = exp(-t)
    C = 0.0
    if e1 > SMALLEST_NORMAL:
        e2 = exp(t)
        C = (0.8224670334241132 * e1 + 0.5944766868087001 * (1 - e1)) / (
            ((1 - e1) * 0.3766095183175881 + e1) + (e2 - e1) * 0.5944766868087001)
    if z < 0:
        C = ((0.5 * z) * z + 1.6449340672777941) - C
    return C


def integrand_params(Ew, Tw, Af):
    DelA = 3.794687303e-5 * math.sqrt(Ew)
    TunnelFac = 1596.765526 / math.sqrt(math.sqrt(Ew))
    DelA_kT = (11600.2896451846 * DelA) / Tw
    Af_kT = (Af * 11600.2896451846) / Tw
    return TunnelFac, Af_kT, DelA_kT


def level_z(Ew, Tw, Af):
    DelA = 3.794687303e-5 * math.sqrt(Ew)
    return ((Af - DelA / SQRT2) * 11600.2896451846) / Tw


def jMG(Ew, Tw, Af):
    DelA = 3.794687303e-5 * math.sqrt(Ew)
    if Ew < 10.0:
        return exp(-(((Af - DelA) * 11600.2896451846) / Tw)) * ((1201744.27 * Tw) * Tw)
    C = closed_form_term(level_z(Ew, Tw, Af))
    TunnelFac, Af_kT, DelA_kT = integrand_params(Ew, Tw, Af)
    S = qromb(lambda x: func(x, TunnelFac, Af_kT, DelA_kT), 0.0, SQRT2)
    return (C + S * DelA_kT) * ((1201744.27 * Tw) * Tw)


def classical(Ew, Tw, Af):
    DelA = math.sqrt(Ew) * 3.794687303e-5
    AT2 = (1201744.27 * Tw) * Tw
    jR = exp((11600.2896451846 * Af) / (-Tw)) * AT2
    jRS = AT2 * exp(((Af - DelA) * 11600.2896451846) / (-Tw))
    y = DelA / Af
    y2 = y * y
    ly = log(y)
    v = 1 - (1 - ly / 3) * y2
    t = (y2 / 9) * (1 - ly) + 1
    jFN = ((((1.5414341e-6 * Ew) * Ew) / Af) / (t * t)) * exp(((v * 6830888000.0) * math.sqrt((Af * Af) * Af)) / (-Ew))
    return jR, jRS, jFN


def jH(Ew, Tw):
    E = Ew / 100.0
    p1 = 5300.0 * E
    p2 = (0.35 * E) * E
    p3 = (0.75 * E) * E
    p4 = (E * E) / 4.252e17
    P = E ** 1.125
    Q = 1 / math.sqrt((Tw * Tw) / 2727000000.0 + p4)
    X = exp(-Q)
    N = ((8100.0 * Tw) * Tw) * Tw + p2
    D = (((9100.0 * Tw) * Tw) - p1) * Tw + p3
    G = ((((120.0 * Tw) * Tw) + P * 406.0) * 14500.0) * X
    return (N / D) * G


# --- the table ---------------------------------------------------------------

# (Tw K, Ew V/m, Af eV, what the point stands for)
POINTS = [
    (2000.0, 1e9, 4.5, "thermo-field"),
    (300.0, 5e9, 4.5, "field emission"),
    (3000.0, 1e7, 4.5, "thermionic"),
    (50.0, 1e9, 4.5, "cryogenic: exp(a) overflows in the supply tail"),
    (1000.0, 5.011872336272725e9, 3.0, "low work function, where the first pass was premature"),
    (1500.0, 1e10, 2.5, "barrier top below the Fermi level: z < 0"),
    (2000.0, 9.999, 4.5, "below 10 V/m: Richardson-Schottky"),
]

# (y, point index) for func: the point's parameters at the abscissa y.
FUNC_ABSCISSAE = [
    (0.3, 0, "direct supply, y < 1"),
    (1.2, 1, "series, y > 1"),
    (0.27, 3, "cryogenic, near the Fermi level"),
    (SQRT2, 2, "series at the upper end"),
    (0.05, 4, "deep below the Fermi level"),
    (1.0, 5, "barrier top"),
]


def hexd(x):
    return x.hex()


def table():
    lines = ["// (Tw, Ew, Af) -> z, C(z), jMG, jR, jRS, jFN, jH"]
    for Tw, Ew, Af, what in POINTS:
        z = level_z(Ew, Tw, Af)
        jR, jRS, jFN = classical(Ew, Tw, Af)
        values = [Tw, Ew, Af, z, closed_form_term(z), jMG(Ew, Tw, Af), jR, jRS, jFN, jH(Ew, Tw)]
        lines.append("{" + ", ".join(hexd(v) for v in values) + "},  // " + what)
    lines.append("// (y, TunnelFac, Af_kT, DelA_kT) -> func")
    for y, index, what in FUNC_ABSCISSAE:
        Tw, Ew, Af, _ = POINTS[index]
        params = integrand_params(Ew, Tw, Af)
        values = [y, *params, func(y, *params)]
        lines.append("{" + ", ".join(hexd(v) for v in values) + "},  // " + what)
    return lines


def main(argv):
    lines = table()
    if len(argv) == 3 and argv[1] == "--check":
        with open(argv[2], encoding="utf-8") as source:
            text = source.read()
        missing = [line for line in lines if line.startswith("{") and line not in text]
        for line in missing:
            print("not in " + argv[2] + ": " + line)
        return 1 if missing else 0
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
