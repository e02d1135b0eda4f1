#!/usr/bin/python3
"""Peak memory of the package's array calls against their input and output.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/array_call_memory.py [POINTS]

Each case runs in a fresh interpreter: it makes its input arrays, touches
them, then calls the function once and reports the growth of the process's
peak resident size over its size just before the call (Linux's VmHWM and
VmRSS, the peak reset just before the call). That growth is the call's
own working memory. With the input counted once already, a call meets
"peak at most about twice the input plus the output" when its growth is at
most the input plus the output.

The fields below 10 V/m take the Richardson-Schottky branch of jMG, a
fraction of a microsecond per point, so that POINTS (default 5e7: 0.4 GB
per argument array) costs seconds rather than minutes; the arrays' handling
is the same as at any field.
"""

from __future__ import annotations

import os
import subprocess
import sys

CHILD = r"""
import sys
import numpy as np
import emission_tf as et

def resident_bytes(field):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) * 1024

case, points = sys.argv[1], int(float(sys.argv[2]))
temperatures = np.linspace(300.0, 3000.0, points)
if case == "temperatures":      # Tw an array, one field: a grid's column
    arguments = (temperatures, 5.0, 4.5)
elif case == "fields":          # every point its own field
    arguments = (2000.0, np.linspace(1.0, 9.0, points), 4.5)
elif case == "both":            # Tw and Ew arrays, a handful of fields
    arguments = (temperatures, np.repeat(np.linspace(1.0, 9.0, 10), points // 10), 4.5)
elif case == "grid":            # temperatures by fields, broadcast
    arguments = (np.linspace(300.0, 3000.0, points // 2500)[:, None], np.linspace(1.0, 9.0, 2500), 4.5)
function = et.current_and_energy_flux if len(sys.argv) > 3 else et.jMG
inputs = sum(np.asarray(a).nbytes for a in arguments)
et.jMG(2000.0, 1e9, 4.5)   # the module loaded and its first call made
with open("/proc/self/clear_refs", "w") as clear:
    clear.write("5")   # the peak resident size from here on
before = resident_bytes("VmRSS")
result = function(*arguments, threads=2)
peak = resident_bytes("VmHWM")
outputs = sum(np.asarray(r).nbytes for r in (result if isinstance(result, tuple) else (result,)))
print(inputs, outputs, peak - before)
"""


def measure(case: str, points: float, pair: bool = False) -> tuple[int, int, int]:
    """(input bytes, output bytes, growth of the peak resident size) of one call."""
    arguments = [sys.executable, "-c", CHILD, case, str(points)] + (["pair"] if pair else [])
    done = subprocess.run(arguments, capture_output=True, text=True, check=True)
    inputs, outputs, growth = (int(v) for v in done.stdout.split())
    return inputs, outputs, growth


def main() -> None:
    points = float(sys.argv[1]) if len(sys.argv) > 1 else 5e7
    # The grid's input is two short vectors: its growth is against the output.
    print(f"load average {os.getloadavg()[0]:.2f} on {os.cpu_count()} cores; {points:.3g} points")
    for case, pair in (("temperatures", False), ("both", False), ("fields", False), ("grid", False),
                       ("temperatures", True)):
        inputs, outputs, growth = measure(case, points, pair)
        name = ("current_and_energy_flux" if pair else "jMG") + f", {case}"
        print(f"{name:40s} input {inputs / 1e6:8.1f} MB  output {outputs / 1e6:8.1f} MB  "
              f"growth {growth / 1e6:8.1f} MB  = {growth / (inputs + outputs):.2f} (input + output)")


if __name__ == "__main__":
    main()
