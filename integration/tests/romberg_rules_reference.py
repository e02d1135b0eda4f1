#!/usr/bin/env python3
"""The Romberg integrator's result under each stopping rule for one
integrand, the Gaussian exp(-((x - 1.1) / 0.1)**2) over [0, sqrt(2)], with
the default settings (relative tolerance 1e-6, confirmation tolerance 1e-5,
20 stages, nothing accepted before stage 5), for
romberg_rules_test.cpp. On this peak the rules part: the first rule accepts
the first pass (stage 7), the single-stage rule its confirmation by stage
8, and the confirmed rule waits until the trapezoid sums shrink by about
four from stage to stage (stage 8 confirmed by stage 9).

An independent evaluation: the trapezoid stages, the extrapolation by
Neville's scheme through the last five sums and the three rules are written
here afresh, in Python floats (IEEE doubles, each operation rounded on its
own) in the order and grouping the integrator uses, so each row is the
integrator's (value, error estimate, stages, evaluations) bit for bit. exp
and sin are the C library's, as in the test.

    python3 romberg_rules_reference.py            prints the rows of the test
    python3 romberg_rules_reference.py --check F  checks that F holds them
"""

import math
import sys

SQRT2 = 1.4142135623730951
MAX_STAGES = 20
RELATIVE_TOLERANCE = 1e-6
CONFIRMATION_TOLERANCE = 1e-5
FIRST_ACCEPTED_STAGE = 5
# The confirmed rule: agreement to half the confirmation tolerance, the
# differences of the last three trapezoid sums shrinking by 4/1.5 to 4*1.5,
# or settled below a thousandth of the tolerance bound.
CONFIRMED_SHARE = 0.5
RATIO_LOW = 4.0 / 1.5
RATIO_HIGH = 4.0 * 1.5
SETTLED_SHARE = 1e-3


CENTRE = 1.1
WIDTH = 0.1


def integrand(x):
    t = (x - CENTRE) / WIDTH
    return math.exp(-t * t)


def exact_integral(a=0.0, b=SQRT2):
    """The integral in closed form, from the error function."""
    return WIDTH * math.sqrt(math.pi) / 2 * (math.erf((b - CENTRE) / WIDTH) - math.erf((a - CENTRE) / WIDTH))


def stage_abscissae(n, a, b):
    if n == 1:
        return [a, b]
    m = 2 ** (n - 2)
    step = (b - a) / float(m)
    x = a + 0.5 * step
    xs = []
    for _ in range(m):
        xs.append(x)
        x = x + step
    return xs


def trapezoid_sum(values, a, b, s, n):
    if n == 1:
        return 0.5 * (b - a) * (values[0] + values[1])
    total = 0.0
    for v in values:
        total = total + v
    return ((total * (b - a)) / float(2 ** (n - 2)) + s) * 0.5


def polint(xa, ya):
    """The value at abscissa 0 of the polynomial through the five points,
    and the last correction added to it."""
    k = 1
    dist = abs(0.0 - xa[0])
    for i in range(2, 6):
        di = abs(0.0 - xa[i - 1])
        if di < dist:
            k, dist = i, di
    c = list(ya)
    d = list(ya)
    y = ya[k - 1]
    dy = 0.0
    k -= 1
    for m in range(1, 5):
        for i in range(1, 6 - m):
            den = xa[i - 1] - xa[i + m - 1]
            r = (c[i] - d[i - 1]) / den
            d[i - 1] = xa[i + m - 1] * r
            c[i - 1] = xa[i - 1] * r
        upward = 2 * k < 5 - m
        dy = c[k] if upward else d[k - 1]
        y = y + dy
        if not upward:
            k -= 1
    return y, dy


def passes(y, dy):
    if y == 0:
        return dy == 0
    return abs(dy / y) <= RELATIVE_TOLERANCE


def confirms(rule, following, earlier):
    share = CONFIRMED_SHARE if rule == "confirmed" else 1.0
    return abs(following - earlier) <= (share * CONFIRMATION_TOLERANCE) * abs(earlier)


def asymptotic(sums):
    earlier = sums[1] - sums[0]
    last = sums[2] - sums[1]
    bound = RELATIVE_TOLERANCE * abs(sums[2])
    if abs(last) <= SETTLED_SHARE * bound:
        return True
    ratio = earlier / last
    return RATIO_LOW <= ratio <= RATIO_HIGH


def integrate(rule, a=0.0, b=SQRT2):
    """(value, error, stages, evaluations) of the rule."""
    h = [1.0]
    s = []
    sums = [0.0, 0.0, 0.0]
    pending = None  # (stage, y, dy)
    evaluations = 0
    previous = 0.0
    for j in range(1, MAX_STAGES + 1):
        values = [integrand(x) for x in stage_abscissae(j, a, b)]
        evaluations += len(values)
        previous = trapezoid_sum(values, a, b, previous, j)
        s.append(previous)
        sums = [sums[1], sums[2], previous]
        if j >= 5:
            y, dy = polint(h[j - 5:j], s[j - 5:j])
            if (pending is not None and confirms(rule, y, pending[1])
                    and (rule != "confirmed" or asymptotic(sums))):
                error = max(abs(pending[2]), abs(y - pending[1]))
                return pending[1], error, j, evaluations
            pending = None
            if j >= FIRST_ACCEPTED_STAGE and passes(y, dy):
                if rule == "none" or j == MAX_STAGES:
                    return y, abs(dy), j, evaluations
                pending = (j, y, dy)
        h.append(0.25 * h[j - 1])
    raise RuntimeError("no convergence within 20 stages")


def rows():
    lines = ["// integral: %r" % exact_integral()]
    for rule in ("confirmed", "singleStage", "none"):
        value, error, stages, evaluations = integrate(rule)
        lines.append("{ConvergenceRule::%s, %r, %r, %d, %d}," % (rule, value, error, stages, evaluations))
    return lines


def main(argv):
    lines = rows()
    if len(argv) == 3 and argv[1] == "--check":
        with open(argv[2], encoding="utf-8") as source:
            text = source.read()
        missing = [line for line in lines if line not in text]
        for line in missing:
            sys.stderr.write("not in " + argv[2] + ": " + line + "\n")
        return 1 if missing else 0
    sys.stdout.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
