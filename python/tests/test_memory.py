"""The working memory of an array call: at most about its input plus its
output above what the caller holds, so that the call's peak is at most about
twice the input plus the output (python/bench/array_call_memory.py measures
it at 5e7 points).

Each call runs in a fresh interpreter, whose peak resident size is reset
just before the call (Linux's /proc/self/clear_refs) and read after it. The
fields lie below 10 V/m, jMG's Richardson-Schottky branch, so that a few
million points cost seconds; the arrays are handled as at any field.
"""

from __future__ import annotations

import subprocess
import sys

import pytest

CHILD = r"""
import sys
import numpy as np
import emission_tf as et

def resident_bytes(field):
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) * 1024

function, layout = getattr(et, sys.argv[1]), sys.argv[2]
points = 8_000_000
if layout == "temperatures":   # one field for all
    arguments = (np.linspace(300.0, 3000.0, points), 5.0, 4.5)
elif layout == "fields":       # every point its own field
    arguments = (2000.0, np.linspace(1.0, 9.0, points), 4.5)
elif layout == "fields in runs":
    arguments = (np.linspace(300.0, 3000.0, points), np.repeat(np.linspace(1.0, 9.0, 40), points // 40), 4.5)
elif layout == "grid":         # temperatures by fields, broadcast
    arguments = (np.linspace(300.0, 3000.0, points // 400)[:, None], np.linspace(1.0, 9.0, 400), 4.5)
inputs = sum(np.asarray(a).nbytes for a in arguments)
function(2000.0, 1e9, 4.5)   # what the first call of a process sets up
with open("/proc/self/clear_refs", "w") as clear:
    clear.write("5")
before = resident_bytes("VmRSS")
result = function(*arguments, threads=2)
growth = resident_bytes("VmHWM") - before
outputs = sum(np.asarray(r).nbytes for r in (result if isinstance(result, tuple) else (result,)))
print(inputs, outputs, growth)
"""

# The working memory of a block of 2**18 points (_BLOCK_POINTS in
# python/emission_tf/currents.py): the compiled part's grouping of the
# points by field, some 130 bytes a point where every point has a field of
# its own, or a grid's spread arguments, the points' order and the block's
# result, 32 bytes a point.
ALLOWANCE = 40e6


@pytest.mark.parametrize("function, layout", [
    ("jMG", "temperatures"), ("jMG", "fields in runs"), ("jMG", "fields"), ("current_and_energy_flux", "temperatures"),
    ("jMG", "grid"), ("mean_energy", "grid"),
])
def test_an_array_call_needs_at_most_its_input_and_output_again(function, layout):
    done = subprocess.run([sys.executable, "-c", CHILD, function, layout], capture_output=True, text=True, check=True)
    inputs, outputs, growth = (int(v) for v in done.stdout.split())
    assert outputs == 8 * 8_000_000 * (2 if function == "current_and_energy_flux" else 1)
    assert growth <= inputs + outputs + ALLOWANCE, (inputs, outputs, growth)
