"""Writes result tables in the program's byte layout from textbook estimates.

The tables exercise the reader and the plots on sweeps of realistic size and
shape. The current densities come from simple textbook estimates
(Richardson-Schottky, Fowler-Nordheim with a thermal enhancement factor),
not from the program's Murphy-Good integration: they are plausible in
magnitude and trend, nothing more.

    /usr/bin/python3 python/tests/synthetic_table.py OUT.dat [--few]

writes a sweep of 41 fields (ten per decade, 1e6 to 1e10 V/m) at 28
temperatures (300 K to 3000 K), or 6 temperatures with --few.
"""

from __future__ import annotations

import math
import sys

RECORD_END = b"\r\n"
HEADER_TITLES = ("Tw(K)     Ew(V/m)  jMG(A/m**2)   Del_Af(eV)       jH/jMG"
                 "       jR/jMG      jRS/jMG      jFN/jMG    Af (eV) =")

RICHARDSON_A_PER_M2K2 = 1201744.27
BOLTZMANN_EV_PER_K = 8.617333262e-5
SCHOTTKY_EV_PER_SQRT_V_PER_M = 3.794687302e-5
FN_FIRST_A_EV_PER_V2 = 1.5414341e-6
FN_SECOND_V_PER_M_PER_EV_1_5 = 6830888000.0
# Slope parameter d = FN_SLOPE * Ew / sqrt(Af), in eV, of the tunnelling
# probability near the Fermi level.
FN_SLOPE_EV_M_PER_V = 9.76e-11


def format_sci(x: float) -> str:
    """An ES13.3 field: 13 characters."""
    if math.isnan(x):
        return " NaN         "
    if math.isinf(x):
        return " Infinity    " if x > 0 else " -Infinity   "
    if x == 0:
        return "    0.000E+00"
    text = f"{x:.3E}"
    mantissa, exponent = text.split("E")
    if abs(int(exponent)) >= 100:
        text = mantissa + exponent  # three digits: no room for the letter
    return text.rjust(13)


def format_int(value: int) -> str:
    """An I4 field: 4 characters, asterisks when the value does not fit."""
    text = str(value)
    return text.rjust(4) if len(text) <= 4 else "****"


def format_fixed(x: float) -> str:
    """An F7.4 field: 7 characters, asterisks when the value does not fit."""
    if math.isnan(x):
        return "    NaN"
    if math.isinf(x):
        return "    Inf" if x > 0 else "   -Inf"
    text = f"{x:.4f}"
    if float(text) == 0:
        text = "0.0000"  # a value rounding to zero carries no sign
    return text.rjust(7) if len(text) <= 7 else "*******"


def header(af: float) -> bytes:
    return (HEADER_TITLES + format_fixed(af)).encode("ascii") + RECORD_END


def row(tw: int, values: list[float]) -> bytes:
    return (format_int(tw) + "".join(format_sci(v) for v in values)).encode("ascii") + RECORD_END


def estimates(ew: float, tw: float, af: float) -> dict[str, float]:
    """Rough current densities (A/m**2) for one grid point."""
    kt = BOLTZMANN_EV_PER_K * tw
    lowering = SCHOTTKY_EV_PER_SQRT_V_PER_M * math.sqrt(ew)
    richardson = RICHARDSON_A_PER_M2K2 * tw * tw * math.exp(-af / kt)
    schottky = RICHARDSON_A_PER_M2K2 * tw * tw * math.exp(-(af - lowering) / kt)
    y = lowering / af
    barrier = 1.0 - y * y + (y * y / 3.0) * math.log(y) if y > 0 else 1.0
    fowler = FN_FIRST_A_EV_PER_V2 * ew * ew / af * math.exp(
        -FN_SECOND_V_PER_M_PER_EV_1_5 * af ** 1.5 * barrier / ew)
    ratio = math.pi * kt / (FN_SLOPE_EV_M_PER_V * ew / math.sqrt(af))
    thermal = ratio / math.sin(ratio) if ratio < 0.9 else 0.9 / math.sin(0.9)
    murphy_good = schottky + fowler * thermal
    interpolated = max(schottky, fowler * thermal) * (1.0 + 0.5 * math.tanh(math.log10(ew) - 8.5))
    return {"jMG": murphy_good, "jH": interpolated, "jR": richardson,
            "jRS": schottky, "jFN": fowler, "Del_Af": lowering}


def synthetic_table(af: float, temperatures: list[float], fields: list[float],
                    compare: bool) -> bytes:
    """A whole table, fields in the outer loop, temperatures in the inner."""
    out = [header(af)]
    for ew in fields:
        for tw in temperatures:
            j = estimates(ew, tw, af)
            tw_rounded = int(tw + 0.5)
            if not compare:
                out.append(row(tw_rounded, [ew, j["jMG"]]))
                continue
            values = [ew, j["jMG"], j["Del_Af"], j["jH"] / j["jMG"]]
            if af > j["Del_Af"]:
                values += [j["jR"] / j["jMG"], j["jRS"] / j["jMG"], j["jFN"] / j["jMG"]]
            out.append(row(tw_rounded, values))
    return b"".join(out)


def decade_fields(low: float, decades: int) -> list[float]:
    return [low * 10.0 ** (i / 10.0) for i in range(10 * decades + 1)]


if __name__ == "__main__":
    few = "--few" in sys.argv[2:]
    temperatures = [500.0 * k for k in range(1, 7)] if few else [300.0 + 100.0 * k for k in range(28)]
    with open(sys.argv[1], "wb") as stream:
        stream.write(synthetic_table(4.5, temperatures, decade_fields(1e6, 4), True))
