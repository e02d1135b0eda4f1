#!/usr/bin/env python3
"""Where the six-digit reference values of murphy_good_test.cpp,
jh_formula_test.cpp and library_test.cpp come from, and a check that each
is what its source gives.

Two independent sources:
- the program's formulas and Romberg method written afresh in Python floats
  (pinned_doubles.py, beside this file): the closed-form term's
  approximation, jMG, jR, jRS, jFN and jH as the program computes them;
- the physics in 30-digit arithmetic (mpmath): the supply integral above
  the level z as -Li2(-exp(-z)) itself, jMG as the quadrature of the
  transmission times the supply over all normal energies (the approximate
  model's barrier function, nothing of the program's numerics), and the
  classical formulas from their definitions.

Each literal is the first source's value to the digits written; the test's
own tolerance is checked against that value, and the physics is shown
beside it (the jMG literals lie within the model's stated accuracy, 1e-5,
of the quadrature; the closed-form term's within 5e-5 of -Li2).

    python3 reference_literals.py                   prints the table
    python3 reference_literals.py --check DIR       checks that the test files
                                                    in DIR (the repository)
                                                    hold every literal and
                                                    that each agrees with
                                                    its sources
"""

import os
import sys

import mpmath as mp

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pinned_doubles as program  # noqa: E402  (the program's formulas, afresh)

mp.mp.dps = 30

RICHARDSON = mp.mpf("1201744.27")
KELVIN_PER_EV = mp.mpf("11600.2896451846")
SCHOTTKY = mp.mpf("3.794687303e-5")
TUNNELLING = mp.mpf("1596.765526")


# --- the physics, in mpmath -------------------------------------------------

def supply_integral(z):
    """The integral of ln(1 + exp(-u)) from z to infinity."""
    return -mp.polylog(2, -mp.exp(-mp.mpf(z)))


def barrier_function(y):
    """The approximate model's v(y), the closed approximation of
    Murphy-Good's barrier function."""
    y2 = y * y
    if y <= 1:
        return (1 - y2) / (1 - mp.mpf("0.03270942187006153") * y2) + 3 * y2 * mp.log(y2) / (
            16 * (1 - mp.mpf("0.06611858813773223") * y2))
    d = y - 1
    return -mp.mpf("1.666081101809387") * d * (1 + mp.mpf("0.51470654") * d) / (
        1 + mp.mpf("0.2023289") * d - mp.mpf("0.01341007") * d * d)


def physics_jmg(Tw, Ew, Af):
    """A Tw**2 times the integral over the normal energy u (in kT from the
    Fermi level) of D(u) ln(1 + exp(-u)); below z in the barrier variable y,
    u = Af/kT - DelA/kT / y; above z (y = sqrt 2) D = 1."""
    Tw, Ew, Af = mp.mpf(Tw), mp.mpf(Ew), mp.mpf(Af)
    if Ew < 10:
        return physics_classical(Tw, Ew, Af)["jRS"]
    af = Af * KELVIN_PER_EV / Tw
    dela = SCHOTTKY * mp.sqrt(Ew) * KELVIN_PER_EV / Tw
    tunnel = TUNNELLING / mp.sqrt(mp.sqrt(Ew))
    sqrt2 = mp.sqrt(2)

    def below(y):
        if y <= 0:
            return mp.mpf(0)
        u = af - dela / y
        transmission = 1 / (1 + mp.exp(tunnel * barrier_function(y) / (y * mp.sqrt(y))))
        return transmission * mp.log1p(mp.exp(-u)) * dela / (y * y)

    breaks = sorted({mp.mpf(0), mp.mpf(1), sqrt2} | ({dela / af} if 0 < dela / af < sqrt2 else set()))
    total = mp.quad(below, breaks, maxdegree=10)
    total += supply_integral(af - dela / sqrt2)
    return RICHARDSON * Tw * Tw * total


def physics_classical(Tw, Ew, Af):
    Tw, Ew, Af = mp.mpf(Tw), mp.mpf(Ew), mp.mpf(Af)
    dela = SCHOTTKY * mp.sqrt(Ew)
    at2 = RICHARDSON * Tw * Tw
    y = dela / Af
    v = 1 - y * y + (y * y / 3) * mp.log(y) if y > 0 else mp.mpf(1)
    t = 1 + (y * y / 9) * (1 - mp.log(y)) if y > 0 else mp.mpf(1)
    return {
        "jR": at2 * mp.exp(-Af * KELVIN_PER_EV / Tw),
        "jRS": at2 * mp.exp(-(Af - dela) * KELVIN_PER_EV / Tw),
        "jFN": (mp.mpf("1.5414341e-6") * Ew * Ew / (Af * t * t)) * mp.exp(
            -mp.mpf("6830888000") * v * Af ** mp.mpf(1.5) / Ew) if Ew > 0 else mp.nan,
    }


def physics_jh(Tw, Ew):
    Tw, E = mp.mpf(Tw), mp.mpf(Ew) / 100
    return ((8100 * Tw**3 + mp.mpf("0.35") * E**2) / (9100 * Tw**3 - 5300 * E * Tw + mp.mpf("0.75") * E**2)
            * (120 * Tw**2 + 406 * E ** mp.mpf("1.125")) * 14500
            * mp.exp(-1 / mp.sqrt(Tw**2 / 2727000000 + E**2 / mp.mpf("4.252e17"))))


# --- the literals -------------------------------------------------------------

def program_classical(name, Tw, Ew, Af):
    jR, jRS, jFN = program.classical(Ew, Tw, Af)
    return {"jR": jR, "jRS": jRS, "jFN": jFN}[name]


# (file, literal as written, what it is, the program's value, the physics'
# value, the test's relative tolerance against the literal, the bound on
# literal against physics)
def literals():
    rows = []
    murphy_good = "physics/tests/murphy_good_test.cpp"
    for literal, z in (("0.338633", 1.0), ("1.806301", -1.0), ("4.53994e-5", 10.0)):
        tolerance = {"0.338633": 1e-6, "1.806301": 1e-6, "4.53994e-5": 1e-10}[literal]
        rows.append((murphy_good, literal, "C(z = %g), the closed-form term" % z, program.closed_form_term(z),
                     supply_integral(z), tolerance / abs(float(literal)), 5e-5))
    for literal, Tw, Ew, tolerance in (("3.30445e4", 2000, 1e9, 2e-6), ("3.78128e9", 300, 5e9, 2e-6),
                                       ("1.43258e-14", 50, 1e9, 5e-6), ("22.2231", 2000, 10.0, 5e-6)):
        rows.append((murphy_good, literal, "jMG(%g K, %g V/m, 4.5 eV)" % (Tw, Ew), program.jMG(Ew, Tw, 4.5),
                     physics_jmg(Tw, Ew, 4.5), tolerance, 1e-5))
    rows.append((murphy_good, "22.2231", "jRS(2000 K, 9.999 V/m, 4.5 eV)", program.jMG(9.999, 2000, 4.5),
                 physics_jmg(2000, 9.999, 4.5), 5e-6, 1e-9))
    library = "library/tests/library_test.cpp"
    jh = "physics/tests/jh_formula_test.cpp"
    for literal, name, Tw, Ew in (("22.2077", "jR", 2000, 1e9), ("2.34009e4", "jRS", 2000, 1e9),
                                  ("1.26116e-14", "jFN", 2000, 1e9), ("3.79398e9", "jFN", 300, 5e9)):
        rows.append((library, literal, "%s(%g K, %g V/m, 4.5 eV)" % (name, Tw, Ew),
                     program_classical(name, Tw, Ew, 4.5), physics_classical(Tw, Ew, 4.5)[name], 1e-5, 1e-9))
    for path in (library, jh):
        for literal, Tw, Ew in (("3.18152e4", 2000, 1e9), ("2.95885e9", 300, 5e9)):
            rows.append((path, literal, "jH(%g K, %g V/m)" % (Tw, Ew), program.jH(Ew, Tw), physics_jh(Tw, Ew),
                         1e-5, 1e-9))
    rows.append((jh, "28.3449", "jH(2000 K, 0 V/m)", program.jH(0.0, 2000.0), physics_jh(2000, 0), 1e-5, 1e-9))
    return rows


def faults(root):
    found = []
    texts = {}
    for path, literal, what, value, physics, tolerance, bound in literals():
        if path not in texts:
            with open(os.path.join(root, path), encoding="utf-8") as source:
                texts[path] = source.read()
        if literal not in texts[path]:
            found.append("%s: %s (%s) is not in the file" % (path, literal, what))
        # The literal is the program's value to its digits, within the
        # test's tolerance.
        if abs(float(literal) - value) > tolerance * abs(float(literal)):
            found.append("%s: %s is not %s = %.10g within %g" % (path, literal, what, value, tolerance))
        # The program's value is the physics' within the stated bound.
        if abs(value - physics) > bound * abs(physics):
            found.append("%s: %s = %.10g is not the physics' %s within %g" %
                         (path, what, value, mp.nstr(physics, 12), bound))
    return found


def main(argv):
    if len(argv) == 3 and argv[1] == "--check":
        found = faults(argv[2])
        for fault in found:
            sys.stderr.write(fault + "\n")
        return 1 if found else 0
    for path, literal, what, value, physics, _, _ in literals():
        sys.stdout.write("%-38s %-12s %-38s program %.10g  physics %s\n" %
                         (os.path.basename(path), literal, what, value, mp.nstr(physics, 10)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
